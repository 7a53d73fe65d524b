#pragma once

#include <map>
#include <string>
#include <vector>

#include "index/AppEntry.h"
#include "stores/Ranker.h"

namespace orvik {

// What the desktop already knows about how often and how lately each application was used, to
// start a launch history that is not empty. Main thread.
class UsageSeeds {
 public:
  virtual ~UsageSeeds() = default;
  // Seeds for those of `apps` the desktop has a positive use count and a last-use date for, keyed
  // by `desktopFileID`. Empty where the desktop keeps no such record.
  virtual std::map<std::string, LaunchStats> seedsFor(const std::vector<AppEntry>& apps) = 0;
};

}  // namespace orvik
