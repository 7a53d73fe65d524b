/*
 * Makes one request over a non-blocking Unix stream socket and collects the counted answer. A
 * single end time is fixed at the start and handed to each wait while connecting, sending and
 * receiving, so the waits share one budget. Failures come back as a LauncherMiss with a short
 * reason, so the caller can go on without the launcher.
 */
#include "command/LauncherRequest.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace orvik {
namespace {

using Clock = std::chrono::steady_clock;

// "ok " and a byte count, or "error " and a few words.
constexpr std::size_t kMaxHeader = 256;

// A file descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    // A failed socket() leaves -1 here, which must not be closed.
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Waits until `fd` is ready for `events` or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    // Worked out again on each pass, so a signal that interrupts poll does not restart the full
    // wait. Less than a whole millisecond left rounds down to 0 and counts as passed.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watch{fd, events, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

// The payload size of an "ok <count>" header line (without its line feed).
std::optional<std::size_t> payloadSize(std::string_view header) {
  constexpr std::string_view kOk = "ok ";
  if (!header.starts_with(kOk)) return std::nullopt;
  header.remove_prefix(kOk.size());
  std::size_t size = 0;
  auto [end, error] = std::from_chars(header.data(), header.data() + header.size(), size);
  // The digits must fill the rest of the header: "ok 12" gives 12, while "ok ", "ok 12x" and a
  // count too large for size_t give nothing.
  if (error != std::errc() || end != header.data() + header.size() || header.empty())
    return std::nullopt;
  return size;
}

}  // namespace

std::string launcherSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return {};
  return std::string(runtime) + "/orvik-" + std::to_string(::getuid());
}

std::variant<LauncherPayload, LauncherMiss> requestPayload(const std::string& socketPath,
                                                           std::string_view line,
                                                           std::chrono::milliseconds deadline) {
  const auto until = Clock::now() + deadline;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for a terminating null, which the zeroed address already holds.
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path)
    return LauncherMiss{"no socket path"};
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());

  Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (socket.get() < 0) return LauncherMiss{"no socket"};
  if (::connect(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EAGAIN && errno != EINPROGRESS) return LauncherMiss{"not running"};
    if (!waitFor(socket.get(), POLLOUT, until)) return LauncherMiss{"no answer in time"};
  }

  while (!line.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; otherwise SIGPIPE would end the
    // process. A send may take only part of the line, so the sent bytes are dropped from its
    // front.
    const ssize_t sent = ::send(socket.get(), line.data(), line.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return LauncherMiss{"not running"};
      if (!waitFor(socket.get(), POLLOUT, until)) return LauncherMiss{"no answer in time"};
      continue;
    }
    line.remove_prefix(static_cast<std::size_t>(sent));
  }

  std::string answer;
  std::optional<std::size_t> headerEnd;
  std::optional<std::size_t> expected;
  char buffer[1 << 16];
  for (;;) {
    // Checked before each read, so a complete answer ends the loop without waiting for the
    // launcher to close. For "ok 5\nhello" the line feed is at 4 and the size is 10, so 10 - 4 - 1
    // = 5 bytes have come. The subtraction cannot wrap, because headerEnd is set only once its
    // line feed is in the answer.
    if (expected && answer.size() - *headerEnd - 1 >= *expected) break;
    const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return LauncherMiss{"connection lost"};
      if (!waitFor(socket.get(), POLLIN, until)) return LauncherMiss{"no answer in time"};
      continue;
    }
    if (got == 0) return LauncherMiss{"answer cut short"};
    answer.append(buffer, static_cast<std::size_t>(got));
    if (!headerEnd) {
      const auto end = answer.find('\n');
      if (end == std::string::npos) {
        // Stops an answer without a line feed from growing until the deadline.
        if (answer.size() > kMaxHeader) return LauncherMiss{"answer malformed"};
        continue;
      }
      headerEnd = end;
      expected = payloadSize(std::string_view(answer).substr(0, end));
      // Any other header, such as "error ...", becomes the reason as it stands.
      if (!expected) return LauncherMiss{"answered " + answer.substr(0, end)};
    }
  }
  const std::size_t start = *headerEnd + 1;
  if (answer.size() - start != *expected) return LauncherMiss{"answer too long"};
  return LauncherPayload{answer.substr(start)};
}

}  // namespace orvik
