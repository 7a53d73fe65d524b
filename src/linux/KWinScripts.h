#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OpenWindows.h"

namespace orvik {

// Where a KWin script sends its answer: callDBus(service, path, interface, method, token, …).
struct KWinAnswerAddress {
  std::string service;  // Orvik's unique name on the session bus
  std::string path;
  std::string interface;
  std::string token;  // names the request the answer belongs to
};

inline constexpr std::string_view kKWinListedMethod = "Listed";
inline constexpr std::string_view kKWinFocusedMethod = "Focused";

// A script that answers Listed(token, json): the normal windows, the active one first, then the
// others from the top of the stack down (KWin raises a window when it is activated, so that is
// the order they were last used). It reads Plasma 6's names where they exist, else 5.27's.
std::string kwinListScript(const KWinAnswerAddress& answer);

// A script that activates the window with that internal ID (KWin switches to its desktop and
// restores it when minimised) and answers Focused(token, confirmed, detail) once KWin reports it
// active, or at once when the window is gone; nothing for a handle
// that is not a KWin internal ID (so no other text reaches the script). While a window of
// `ownPid` (the palette, hiding) is active, it waits for that window to go first.
std::optional<std::string> kwinFocusScript(const KWinAnswerAddress& answer,
                                           const std::string& handle, std::int64_t ownPid);

// The windows of a list script's answer without those of `ownPid`; nothing when it is not one.
std::optional<std::vector<OpenWindow>> kwinWindowsFromList(std::string_view json,
                                                           std::int64_t ownPid);

}  // namespace orvik
