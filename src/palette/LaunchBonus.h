#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/Clock.h"
#include "stores/Ranker.h"

namespace orvik {

// A launch's weight halves every ten days.
inline constexpr double kBoostHalfLifeSeconds = 864000.0;
// However often something was launched, typing still decides most of the order.
inline constexpr double kMaxLaunchBoost = 10.0;

// What a row's launch history adds to its fuzzy score, with the parts it is made of:
// min(kMaxLaunchBoost, (launches x decay) x weight), multiplied in that order. A plain value.
struct LaunchBonus {
  LaunchStats stats;
  // 2^(-elapsed / half-life): 1 for a launch just now, greater for a launch dated in the future.
  double decay = 0.0;
  // The "frecencyWeight" setting.
  double weight = 0.0;
  // What is added to the score.
  double value = 0.0;
  bool capped = false;

  bool operator==(const LaunchBonus&) const = default;
};

// Inline, since the ranking adds one for every application with history at every keystroke.
inline LaunchBonus launchBonus(const LaunchStats& stats, WallTime now, double weight) {
  const double elapsed = std::chrono::duration<double>(now - stats.lastUsed).count();
  const double decay = std::pow(2.0, elapsed / -kBoostHalfLifeSeconds);
  const double uncapped = (static_cast<double>(stats.count) * decay) * weight;
  return {stats, decay, weight, std::min(kMaxLaunchBoost, uncapped), uncapped > kMaxLaunchBoost};
}

}  // namespace orvik
