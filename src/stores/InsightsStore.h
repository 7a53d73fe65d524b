#pragma once

#include <optional>

#include "stores/Insights.h"
#include "stores/JsonStore.h"

namespace orvik {

// The stored counters; nothing when there are none yet or the file was unreadable (then it is
// set aside). Callers start fresh counters themselves. Main thread.
inline std::optional<Insights> loadInsights(JsonStore& store) {
  return store.loadStore<Insights>(kInsightsFile);
}

}  // namespace orvik
