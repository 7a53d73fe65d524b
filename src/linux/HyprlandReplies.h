#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OpenWindows.h"

namespace orvik {

// The mapped windows of Hyprland's "j/clients" answer, most recently focused first (its
// focusHistoryID counts from 0 for the focused one; windows never focused come last), without
// those of `ownPid`. Nothing when the answer is not a list of clients.
std::optional<std::vector<OpenWindow>> hyprlandWindowsFromClients(std::string_view json,
                                                                  std::int64_t ownPid);

// The request that focuses the window a handle names, or nothing for a handle that is not a
// Hyprland address (so no other text can reach its dispatcher).
std::optional<std::string> hyprlandFocusRequest(const std::string& handle);

}  // namespace orvik
