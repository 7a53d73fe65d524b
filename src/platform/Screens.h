#pragma once

#include <vector>

#include "platform/Geometry.h"

namespace orvik {

struct ScreenInfo {
  Rect frame;         // the whole screen
  Rect visibleFrame;  // without panels and docks
  bool operator==(const ScreenInfo&) const = default;
};

// Where the mouse pointer is and which screens exist, in bottom-left screen coordinates.
// The first screen is the primary one. Main thread.
class Screens {
 public:
  virtual ~Screens() = default;
  virtual Point mouseLocation() const = 0;
  virtual std::vector<ScreenInfo> screens() const = 0;
};

}  // namespace orvik
