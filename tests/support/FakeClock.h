#pragma once

#include <chrono>

#include "platform/Clock.h"

namespace orvik::testing {

// A clock that moves only when told to. Wall and monotonic time advance together.
class FakeClock : public Clock {
 public:
  // 2026-12-15T12:00:00Z: a fixed, realistic moment.
  static constexpr std::chrono::seconds kDefaultEpochSeconds{1797336000};

  FakeClock() : wall_(WallTime(kDefaultEpochSeconds)) {}
  explicit FakeClock(WallTime start) : wall_(start) {}

  WallTime now() const override { return wall_; }
  MonotonicTime monotonicNow() const override { return monotonic_; }

  void setNow(WallTime time) { wall_ = time; }
  template <class Rep, class Period>
  void advance(std::chrono::duration<Rep, Period> duration) {
    wall_ += std::chrono::duration_cast<WallTime::duration>(duration);
    monotonic_ += std::chrono::duration_cast<MonotonicTime::duration>(duration);
  }

 private:
  WallTime wall_;
  MonotonicTime monotonic_{};
};

}  // namespace orvik::testing
