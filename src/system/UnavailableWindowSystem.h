#pragma once

#include "platform/Log.h"
#include "platform/WindowSystem.h"

namespace orvik {

// The window commands where Orvik cannot move windows yet: each one only logs that it is not
// available, so the command never seems to work when it did nothing. Main thread.
class UnavailableWindowSystem : public WindowSystem {
 public:
  explicit UnavailableWindowSystem(Log& log) : log_(log) {}
  void performWindowAction(WindowAction action) override {
    log_.error(LogCategory::window, "{} is not available on this desktop yet", title(action));
  }
  bool supportsWindowCommands() const override { return false; }

 private:
  Log& log_;
};

}  // namespace orvik
