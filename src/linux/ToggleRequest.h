#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/RequestLine.h"

namespace orvik {

// The toggle request on Orvik's local socket, with the activation token the client was started
// with, so the palette it shows may take the keyboard: "toggle" or "toggle token=<token>",
// arguments percent-encoded. Plain values; any thread.
struct ToggleRequest {
  std::string activationToken;
};

// The request line without its line break; nothing when it is not a toggle request.
std::optional<ToggleRequest> parseToggleRequest(std::string_view line);
// The request line with its line break.
std::string toggleRequestLine(std::string_view activationToken);

// The token this process was started with: XDG_ACTIVATION_TOKEN under Wayland, else the
// startup id DESKTOP_STARTUP_ID under X11; empty when neither is set.
std::string activationTokenFromEnvironment();

// The X server time a startup id carries after "_TIME" ("launcher-1-host_TIME123456"): when the
// user asked for the window. Nothing when it carries none.
std::optional<std::uint32_t> startupIdTimestamp(std::string_view startupId);

}  // namespace orvik
