#pragma once

#include "platform/Clipboard.h"
#include "platform/Log.h"
#include "platform/Screens.h"

namespace orvik {

// Stand-ins for the parts of the desktop that need a graphical session, used when Orvik runs
// without one (`orvik query`). Main thread.

// No screens; the pointer rests at the origin.
class HeadlessScreens : public Screens {
 public:
  Point mouseLocation() const override { return {}; }
  std::vector<ScreenInfo> screens() const override { return {}; }
};

// Nothing can be copied; saying so in the log rather than pretending it was copied.
class HeadlessClipboard : public Clipboard {
 public:
  explicit HeadlessClipboard(Log& log) : log_(log) {}
  bool setString(const std::string&) override {
    log_.error(LogCategory::app, "The clipboard is not available without a graphical session");
    return false;
  }

 private:
  Log& log_;
};

}  // namespace orvik
