#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <variant>

namespace orvik {

// The client's end of a request that carries a payload back ("ok <byte count>\n" and the bytes),
// in plain POSIX so that a short command pays for no toolkit. Blocking; any thread.

struct LauncherPayload {
  std::string bytes;
};
// Why no payload came, in a few words for a log line.
struct LauncherMiss {
  std::string reason;
};

// Sends `line` to the launcher listening at `socketPath` and reads its answer, all within
// `deadline`.
std::variant<LauncherPayload, LauncherMiss> requestPayload(const std::string& socketPath,
                                                           std::string_view line,
                                                           std::chrono::milliseconds deadline);

// Where the running launcher listens, $XDG_RUNTIME_DIR/orvik-<uid>, read without a toolkit;
// empty when XDG_RUNTIME_DIR is unset.
std::string launcherSocketPath();

}  // namespace orvik
