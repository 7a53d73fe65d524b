#pragma once

#include <xcb/xcb.h>

#include <optional>
#include <string>

#include "app/WindowFrame.h"
#include "platform/Geometry.h"

namespace orvik {

class X11Session;

// Another application's top-level window, as the window commands read and move it: its visible
// frame in root-window pixels, its name, its kind. Every read asks the X server afresh; a window
// that has gone reads as nothing. Main thread; borrows the session.
class X11ClientWindow {
 public:
  X11ClientWindow(X11Session& session, xcb_window_t window) : session_(session), window_(window) {}

  xcb_window_t id() const { return window_; }

  // The process that owns the window, as the window says; nothing when it does not say.
  std::optional<std::uint32_t> processId();
  // A dock, panel or desktop background rather than an application window.
  bool isDockOrDesktop();
  // The application's name for the log: its class, else the window title, else "?".
  std::string applicationName();

  // Takes a maximized or full-screen window back to its normal state and waits (a second at
  // most) until the window manager has done so. False when it was in neither state.
  bool restoreToNormal();

  // What the user sees of the window (decorations included, shadows left out); nothing when the
  // window has gone.
  std::optional<Rect> visibleFrame();

  // Asks the window manager to put the visible frame at `frame` (rounded to whole pixels): the
  // position, then the size, then the position again, so that a window manager that keeps
  // windows on screen places it after it has its new size. `moveResizeMessage` says whether the
  // window manager takes EWMH move-resize messages; otherwise the window is configured directly.
  void moveFrameTo(Rect frame, bool moveResizeMessage);

 private:
  std::optional<Rect> clientArea();
  FrameEdges decorations();
  FrameEdges shadows();

  X11Session& session_;
  xcb_window_t window_;
};

}  // namespace orvik
