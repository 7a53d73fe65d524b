#pragma once

#include <vector>

#include "platform/Screens.h"

namespace orvik::testing {

// A settable pointer and screen list; one 1440x900 screen with a 25-point top bar by default.
class FakeScreens : public Screens {
 public:
  FakeScreens() { screens_ = {{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}}}; }

  Point mouseLocation() const override { return mouse_; }
  std::vector<ScreenInfo> screens() const override { return screens_; }

  void setMouseLocation(Point p) { mouse_ = p; }
  void setScreens(std::vector<ScreenInfo> screens) { screens_ = std::move(screens); }

 private:
  Point mouse_{100, 100};
  std::vector<ScreenInfo> screens_;
};

}  // namespace orvik::testing
