/*
 * Counts performed results by id and ranks them for display. recordActivation keeps a count and a
 * label under the same id, and topEntries joins the two again after sorting.
 */
#include "stores/Insights.h"

#include <algorithm>

#include "stores/SaturatingAdd.h"

namespace orvik {

Insights Insights::startingAt(WallTime now) {
  Insights insights;
  insights.since = now;
  return insights;
}

void Insights::recordActivation(const std::string& id, const std::string& title) {
  auto& count = activations[id];
  // A new id starts at 0 through operator[], and the count stays at its maximum instead of
  // overflowing.
  count = saturatingAdd(count, 1);
  labels[id] = id == "calc" ? "Calculations" : title;
}

std::int64_t Insights::totalActivations() const {
  std::int64_t total = 0;
  for (const auto& [id, count] : activations)
    total = saturatingAdd(total, count);
  return total;
}

std::vector<InsightEntry> Insights::topEntries(std::string_view idPrefix, std::size_t limit) const {
  std::vector<std::pair<std::string_view, std::int64_t>> matching;
  for (const auto& [id, count] : activations) {
    if (std::string_view(id).starts_with(idPrefix)) matching.emplace_back(id, count);
  }
  // The map already gives ids in ascending order, so a stable sort keeps ties that way.
  std::stable_sort(matching.begin(), matching.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  // Cutting after the sort keeps the highest counts: a=2, b=5, c=2 with limit 2 gives b, then a.
  if (matching.size() > limit) matching.resize(limit);
  std::vector<InsightEntry> entries;
  entries.reserve(matching.size());
  for (const auto& [id, count] : matching) {
    auto label = labels.find(std::string(id));
    // A count without a label is still listed, under its id.
    entries.push_back({label != labels.end() ? label->second : std::string(id), count});
  }
  return entries;
}

}  // namespace orvik
