// What sway, Hyprland and the KWin script answer when asked for the open windows: reading any
// answer never crashes, lists no window of Orvik's own process, and every window listed has a
// handle the focusing side accepts (so a listed window can always be switched to). The first
// byte picks the reader, so that each sees whole documents.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "linux/HyprlandReplies.h"
#include "linux/KWinScripts.h"
#include "linux/SwayIpc.h"

namespace {

constexpr std::int64_t kOwnPid = 4242;

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "window_replies_fuzzer: %s\n", what);
    std::abort();
  }
}

template <class Accepts>
void checkWindows(const std::optional<std::vector<orvik::OpenWindow>>& windows, Accepts accepts) {
  if (!windows) return;
  for (const auto& window : *windows) {
    check(window.pid != kOwnPid, "a window of Orvik's own process is listed");
    check(accepts(window.handle), "a listed window's handle cannot be focused");
  }
}

void readSway(std::string_view reply) {
  if (const auto length = orvik::swayReplyLength(reply)) {
    check(*length >= 14, "a reply shorter than its header");
    if (*length <= reply.size()) (void)orvik::swayReplyPayload(reply.substr(0, *length));
  }
  // The rest reads the input as the payload itself.
  checkWindows(orvik::swayWindowsFromTree(reply, kOwnPid), [](const std::string& handle) {
    return orvik::swayFocusCommand(handle).has_value();
  });
  const auto result = orvik::swayCommandResult(reply);
  check(result.succeeded || !result.error.empty(), "a failed command without a reason");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view answer(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      readSway(answer);
      break;
    case 1:
      checkWindows(orvik::hyprlandWindowsFromClients(answer, kOwnPid),
                   [](const std::string& handle) {
                     return orvik::hyprlandFocusRequest(handle).has_value();
                   });
      break;
    default:
      checkWindows(orvik::kwinWindowsFromList(answer, kOwnPid), [](const std::string& handle) {
        static const orvik::KWinAnswerAddress kAnswer{":1.42", "/Orvik", "org.orvik.Windows", "7"};
        return orvik::kwinFocusScript(kAnswer, handle, kOwnPid).has_value();
      });
      break;
  }
  return 0;
}
