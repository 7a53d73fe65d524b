#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/Clock.h"

namespace orvik {

// Usage counters shown in the settings.
struct Insights {
  WallTime since;
  std::int64_t summons = 0;
  std::map<std::string, std::int64_t> activations;  // item id -> times performed
  std::map<std::string, std::string> labels;        // item id -> label at its latest activation
  bool operator==(const Insights&) const = default;
};

}  // namespace orvik
