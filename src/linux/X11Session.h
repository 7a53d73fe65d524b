#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

// A connection of Orvik's own to the X server, for reading and moving other clients' windows,
// with the EWMH atoms interned and typed property reads. The connection is private, so events
// arriving on it are only those asked for here. Main thread; owns the connection.
class X11Session {
 public:
  // Connects to `display` (the DISPLAY variable's when empty); nothing when that fails.
  static std::unique_ptr<X11Session> open(const std::string& display = {});
  ~X11Session();
  X11Session(const X11Session&) = delete;
  X11Session& operator=(const X11Session&) = delete;

  xcb_connection_t* connection() const { return connection_; }
  xcb_ewmh_connection_t& ewmh() { return ewmh_; }
  int screenNumber() const { return screenNumber_; }
  xcb_window_t root() const { return root_; }

  // The atom called `name`; none when `onlyIfExists` and no client has made it.
  xcb_atom_t atom(const std::string& name, bool onlyIfExists = false);

  // The 32-bit items of a property of that type; nothing when it is missing or of another type.
  std::optional<std::vector<std::uint32_t>> cardinals(xcb_window_t window, xcb_atom_t property,
                                                      xcb_atom_t type = XCB_ATOM_CARDINAL);
  // The bytes of a property of that type; nothing when it is missing or of another type.
  std::optional<std::string> bytes(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

  // The atoms the window manager says it supports; empty when no window manager is running or
  // the one that announced itself is gone.
  std::vector<xcb_atom_t> supportedByWindowManager();

  // Asks for the property and geometry changes of `window`. Call it before the request whose
  // answer `waitFor` awaits, so that no change is missed.
  void watch(xcb_window_t window);
  // Waits until `done(configured)` holds, checking it again after each event of the watched
  // `window`; `configured` tells whether the window's geometry has changed since the wait began.
  // Stops watching the window. False when `timeout` passes first or the connection fails.
  bool waitFor(xcb_window_t window, const std::function<bool(bool configured)>& done,
               std::chrono::milliseconds timeout);

 private:
  X11Session() = default;

  xcb_connection_t* connection_ = nullptr;
  xcb_ewmh_connection_t ewmh_{};
  bool ewmhReady_ = false;
  int screenNumber_ = 0;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

}  // namespace orvik
