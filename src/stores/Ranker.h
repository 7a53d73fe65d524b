#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/Clock.h"
#include "platform/Defaults.h"

namespace orvik {

struct LaunchStats {
  std::int64_t count = 0;
  WallTime lastUsed;
  bool operator==(const LaunchStats&) const = default;
};

// Launch history, keyed by rank key (desktop-file ID, "folder:<raw>", or "<alias>|<template>").
// Keys compare as exact strings. Main thread (a value inside the model).
struct Ranker {
  std::map<std::string, LaunchStats> usage;

  // Counts one launch of `key` at `now`. The caller writes the history right after.
  void recordLaunch(const std::string& key, WallTime now);
  // Adds seeds for keys without history; existing entries always win.
  void mergeSeeds(const std::map<std::string, LaunchStats>& seeds);

  bool operator==(const Ranker&) const = default;
};

// Weight of the launch boost: 0.5 unless set; a numeric text converts, any other text reads 0.
inline double frecencyWeight(const Defaults& defaults) {
  return defaults.doubleValue("frecencyWeight").value_or(0.5);
}

}  // namespace orvik
