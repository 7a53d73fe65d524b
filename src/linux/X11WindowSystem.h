#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/WindowSystem.h"

namespace orvik {

class X11Session;

// The window commands on X11, through the window manager (EWMH). The palette takes the focus on
// Linux, so the window the commands act on is the one active when the palette was summoned.
// Commands are offered while the window manager announces both the active window and move-resize
// requests; that is checked at start and again at each summon, so a window manager that starts
// after Orvik is found. Main thread; owns its own X connection.
class X11WindowSystem : public WindowSystem {
 public:
  // Connects to `display` (the DISPLAY variable's when empty); nothing when there is no X server.
  static std::unique_ptr<X11WindowSystem> connect(Log& log, const std::string& display = {});
  ~X11WindowSystem() override;

  void rememberTargetWindow() override;
  void performWindowAction(WindowAction action) override;
  bool supportsWindowCommands() const override { return supported_; }

 private:
  X11WindowSystem(Log& log, std::unique_ptr<X11Session> session);
  void checkWindowManager();

  Log& log_;
  std::unique_ptr<X11Session> session_;
  bool supported_ = false;
  xcb_window_t target_ = XCB_WINDOW_NONE;
};

}  // namespace orvik
