/*
 * Probes the display servers named by the environment by opening a connection to each and closing
 * it again. The Wayland compositor is tried before the X server, and one that accepts is enough.
 */
#include "linux/GraphicalSession.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace orvik {
namespace {

// Makes an unset variable and an empty one look the same, so callers only test for emptiness.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool x11Answers(const std::string& display) {
  // xcb_connect returns a connection object even on failure, so the error is queried separately
  // and the object is released in both cases.
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

// As libwayland finds the compositor: a relative name lives in XDG_RUNTIME_DIR.
bool waylandAnswers(const std::string& name) {
  std::string path = name;
  // `front()` needs a non-empty name, which the caller checks first.
  if (path.front() != '/') {
    const std::string runtimeDir = environment("XDG_RUNTIME_DIR");
    if (runtimeDir.empty()) return false;
    path = runtimeDir + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit as well: with Linux's 108-byte `sun_path`, 107 characters pass
  // and 108 are refused.
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return false;
  const bool answers =
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(socket);
  return answers;
}

}  // namespace

std::optional<std::string> unreachableGraphicalSession() {
  const std::string display = environment("DISPLAY");
  const std::string wayland = environment("WAYLAND_DISPLAY");
  if (display.empty() && wayland.empty())
    return "no graphical session (DISPLAY and WAYLAND_DISPLAY are unset)";
  const std::string platform = environment("QT_QPA_PLATFORM");
  // A prefix test, so "wayland-egl" counts as Wayland and is probed, while "offscreen" returns
  // here without any connection.
  if (!platform.empty() && platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0)
    return std::nullopt;
  if (!wayland.empty() && waylandAnswers(wayland)) return std::nullopt;
  if (!display.empty() && x11Answers(display)) return std::nullopt;
  std::string problem = "the graphical session does not answer (";
  if (!display.empty()) problem += "no X server on DISPLAY=" + display;
  // The comma appears only when both servers were named and both failed.
  if (!display.empty() && !wayland.empty()) problem += ", ";
  if (!wayland.empty()) problem += "no compositor on WAYLAND_DISPLAY=" + wayland;
  return problem + ")";
}

}  // namespace orvik
