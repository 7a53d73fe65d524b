#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

namespace orvik {

// One row of the most performed results: its label (or id when none is known) and count.
struct InsightEntry {
  std::string label;
  std::int64_t count = 0;
  bool operator==(const InsightEntry&) const = default;
};

// Usage counters shown in the settings. Main thread (a value inside the model).
struct Insights {
  WallTime since;
  std::int64_t summons = 0;
  std::map<std::string, std::int64_t> activations;  // item id -> times performed
  std::map<std::string, std::string> labels;        // item id -> label at its latest activation

  // Fresh counters starting at `now`.
  static Insights startingAt(WallTime now);

  // Counts one performance of the result `id` shown as `title`. Calculations ("calc") share the
  // label "Calculations"; anything else keeps the title of its latest performance.
  void recordActivation(const std::string& id, const std::string& title);
  // All activations of every kind.
  std::int64_t totalActivations() const;
  // The `limit` most performed results whose id starts with `idPrefix` ("app:", "folder:",
  // "link:", "cmd:", "appearance", "calc"): higher counts first, ties in id order.
  std::vector<InsightEntry> topEntries(std::string_view idPrefix, std::size_t limit) const;

  bool operator==(const Insights&) const = default;
};

}  // namespace orvik
