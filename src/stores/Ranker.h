#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/Clock.h"

namespace orvik {

struct LaunchStats {
  std::int64_t count = 0;
  WallTime lastUsed;
  bool operator==(const LaunchStats&) const = default;
};

// Launch history, keyed by rank key (bundle id, "folder:<raw>", or "<alias>|<template>").
struct Ranker {
  std::map<std::string, LaunchStats> usage;
  bool operator==(const Ranker&) const = default;
};

}  // namespace orvik
