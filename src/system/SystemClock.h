#pragma once

#include "platform/Clock.h"

namespace orvik {

// The real clocks. Any thread.
class SystemClock : public Clock {
 public:
  WallTime now() const override { return std::chrono::system_clock::now(); }
  MonotonicTime monotonicNow() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace orvik
