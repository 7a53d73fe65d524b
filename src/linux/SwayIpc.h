#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OpenWindows.h"

namespace orvik {

// sway's IPC messages: a header of "i3-ipc", the payload's length and the message type (both
// 32-bit, in the machine's byte order), then the payload. Replies carry the request's type.
enum class SwayMessage : std::uint32_t { runCommand = 0, getTree = 4 };

std::string swayRequest(SwayMessage type, std::string_view payload);
// The length of the whole reply once `received` holds its header; nothing before that, and
// nothing for bytes that are not a reply (the caller then waits for its time limit).
std::optional<std::size_t> swayReplyLength(std::string_view received);
// The payload of a whole reply.
std::string_view swayReplyPayload(std::string_view reply);

// The views of GET_TREE's answer, most recently focused first (each container's "focus" list
// names its children in that order), without those of `ownPid`. Nothing when the answer is not a
// tree.
std::optional<std::vector<OpenWindow>> swayWindowsFromTree(std::string_view json,
                                                           std::int64_t ownPid);

// What RUN_COMMAND answered: whether every command succeeded, and else sway's error.
struct SwayCommandResult {
  bool succeeded = false;
  std::string error;
};
SwayCommandResult swayCommandResult(std::string_view json);

// The command that focuses the container a handle names, or nothing for a handle that is not a
// container ID (so no other text can reach sway's command parser).
std::optional<std::string> swayFocusCommand(const std::string& handle);

}  // namespace orvik
