#pragma once

#include "platform/WindowAction.h"

namespace orvik {

// Moves the window the user is working in (the frontmost application's focused window). Main
// thread.
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;
  // Performs `action` on the focused window. Reports its own failures in the log; a desktop that
  // cannot do it says so there too.
  virtual void performWindowAction(WindowAction action) = 0;
  // Whether this desktop lets Orvik move other applications' windows at all. Where it does not,
  // the window commands are not offered.
  virtual bool supportsWindowCommands() const = 0;
  // Called as the palette is summoned, before it takes the keyboard focus: the window in use at
  // this moment is the one the next command acts on. Desktops whose palette never takes the
  // focus have nothing to remember.
  virtual void rememberTargetWindow() {}
};

}  // namespace orvik
