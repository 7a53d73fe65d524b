#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/OpenWindows.h"

namespace orvik {

class X11Session;

// Other applications' windows on X11, through the window manager (EWMH): listed from its client
// list, most recently used first, and focused with a pager's request, switching desktops where
// needed. Offered while the window manager announces its client list and the active window; that
// is checked at start and again at each listing. Orvik's own windows (its process, or its
// WM_CLASS class), docks, desktops and windows kept out of the taskbar are not listed. Main
// thread; owns its own X connection; the queue and the log must outlive it.
class X11OpenWindows : public OpenWindows {
 public:
  // How long the window manager gets to make a window active before the focus counts as failed.
  static constexpr std::chrono::milliseconds kFocusDeadline{3000};

  // Connects to `display` (the DISPLAY variable's when empty); nothing when there is no X server.
  // `ownClass` is the WM_CLASS class of Orvik's windows.
  static std::unique_ptr<X11OpenWindows> connect(MainQueue& queue, Log& log,
                                                 std::string ownClass = "Orvik",
                                                 const std::string& display = {});
  ~X11OpenWindows() override;

  bool supportsWindowList() const override { return supported_; }
  void listWindows(Listed done) override;
  void focusWindow(const OpenWindow& window, Focused done) override;

 private:
  X11OpenWindows(MainQueue& queue, Log& log, std::string ownClass,
                 std::unique_ptr<X11Session> session);
  void checkWindowManager();
  std::vector<OpenWindow> windows();
  // The window IDs the window manager manages, most recently used first.
  std::vector<xcb_window_t> clientsByUse();
  std::vector<std::string> desktopNames();
  xcb_window_t activeWindow();
  // The X server's time now, for requests that must be newer than the user's last input: read
  // from the server's answer to a change of a property of Orvik's own; the "current time" stand-in
  // when the server does not answer.
  xcb_timestamp_t serverTime();
  void awaitActive(xcb_window_t window, std::chrono::steady_clock::time_point deadline,
                   Focused done);

  MainQueue& queue_;
  Log& log_;
  std::string ownClass_;
  std::unique_ptr<X11Session> session_;
  bool supported_ = false;
  // An unmapped window of Orvik's own whose property changes tell the server's time.
  xcb_window_t clockWindow_ = XCB_WINDOW_NONE;
  // Pending checks of a focus hold this; they stop when the adapter has gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvik
