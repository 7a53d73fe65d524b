#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "stores/Insights.h"
#include "stores/JsonStore.h"

namespace orvik {

// One row of the Insights tab: a label on the left, a value on the right.
struct InsightsLine {
  std::string label;
  std::string value;
  bool operator==(const InsightsLine&) const = default;
};

// A titled group of rows: the most picked results of one kind.
struct InsightsSection {
  std::string header;
  std::vector<InsightsLine> lines;
  bool operator==(const InsightsSection&) const = default;
};

// What the Insights tab shows: the totals, then one section per kind of result that has been
// picked at all, in the palette's order of kinds.
struct InsightsSummary {
  std::vector<InsightsLine> totals;
  std::vector<InsightsSection> kinds;
  bool operator==(const InsightsSummary&) const = default;
};

// Counts and dates as the user's locale writes them. Any thread, one at a time.
class InsightsFormatter {
 public:
  // `locale` as in "de_DE.UTF-8"; `timeZone` an Olson name, empty for the system's own.
  explicit InsightsFormatter(const std::string& locale, const std::string& timeZone = {});
  ~InsightsFormatter();
  InsightsFormatter(const InsightsFormatter&) = delete;
  InsightsFormatter& operator=(const InsightsFormatter&) = delete;

  // A whole number with the locale's grouping: 1,234 in English, 1.234 in German.
  std::string count(std::int64_t value) const;
  // A day in the locale's abbreviated style, without the time: "Mar 5, 2026" in English.
  std::string date(WallTime time) const;

 private:
  struct Formatters;
  std::unique_ptr<Formatters> formatters_;
};

// How many of each kind's most picked results are listed.
inline constexpr std::size_t kTopEntriesPerKind = 5;

InsightsSummary summarizeInsights(const Insights& insights, const InsightsFormatter& format);

// The counters as last written; fresh ones starting now when there are none or the file could
// not be read (it is then set aside). What is returned is only shown, never saved. Main thread.
Insights insightsToShow(JsonStore& store, const Clock& clock);

}  // namespace orvik
