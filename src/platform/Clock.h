#pragma once

#include <chrono>

namespace orvik {

using WallTime = std::chrono::system_clock::time_point;
using MonotonicTime = std::chrono::steady_clock::time_point;

// The two clocks the core reads: the wall clock for stored dates and decay, the monotonic clock
// for durations in log lines. Main thread.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual WallTime now() const = 0;
  virtual MonotonicTime monotonicNow() const = 0;
};

// Whole elapsed milliseconds between two monotonic readings (fractions truncated).
inline long long elapsedMilliseconds(MonotonicTime start, MonotonicTime end) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(end - start).count();
}

}  // namespace orvik
