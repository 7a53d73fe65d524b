/*
 * Checks how stored counters become the lines of the insights tab. summarizeInsights() turns an
 * Insights value into totals and one section per kind, with an InsightsFormatter writing numbers
 * and dates for a given locale and time zone. insightsToShow() supplies that value from the store,
 * or fresh counters when none can be read. Locale and zone are passed in explicitly, so the
 * expected texts do not depend on the machine's own settings.
 */
#include "settings/InsightsSummary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../stores/StoreFixture.h"
#include "stores/InsightsStore.h"
#include "support/FakeClock.h"

namespace orvik::testing {
namespace {

using ::testing::ElementsAre;

// 2026-03-05T10:00:00Z
const WallTime kMarchFifth{std::chrono::seconds(1772704800)};

TEST(InsightsSummaryTest, FreshCountersShowOnlyTheTotals) {
  InsightsFormatter format("en_US.UTF-8", "UTC");
  auto summary = summarizeInsights(Insights::startingAt(kMarchFifth), format);
  EXPECT_THAT(summary.totals,
              ElementsAre(InsightsLine{"Summoned", "0"}, InsightsLine{"Things picked", "0"},
                          InsightsLine{"Counting since", "Mar 5, 2026"}));
  EXPECT_TRUE(summary.kinds.empty());
}

TEST(InsightsSummaryTest, EachPickedKindGetsItsTopFiveInPaletteOrder) {
  Insights insights = Insights::startingAt(kMarchFifth);
  insights.summons = 12;
  // App n is picked n times, which gives each app a different count and a ranking without ties: 1
  // + 2 + ... + 7 = 28 picks.
  for (int app = 1; app <= 7; ++app) {
    for (int pick = 0; pick < app; ++pick)
      insights.recordActivation("app:" + std::to_string(app), "App " + std::to_string(app));
  }
  insights.recordActivation("calc", "1 + 1 = 2");
  insights.recordActivation("folder:home", "Home");

  InsightsFormatter format("en_US", "UTC");
  auto summary = summarizeInsights(insights, format);
  // The total covers all picks, including apps 1 and 2 that miss the top five: 28 for apps, one
  // calculation and one folder make 30.
  EXPECT_EQ(summary.totals[1], (InsightsLine{"Things picked", "30"}));
  ASSERT_EQ(summary.kinds.size(), 3u);
  EXPECT_EQ(summary.kinds[0],
            (InsightsSection{
                "Apps",
                {{"App 7", "7"}, {"App 6", "6"}, {"App 5", "5"}, {"App 4", "4"}, {"App 3", "3"}}}));
  // The calculation was recorded before the folder, yet Folders comes first, so sections do not
  // follow the order of recording.
  EXPECT_EQ(summary.kinds[1], (InsightsSection{"Folders", {{"Home", "1"}}}));
  // Calculations share the bare key "calc", so the line carries the name of the kind and not the
  // recorded label "1 + 1 = 2".
  EXPECT_EQ(summary.kinds[2], (InsightsSection{"Calculations", {{"Calculations", "1"}}}));
}

TEST(InsightsSummaryTest, CountsAndDatesFollowTheLocale) {
  Insights insights = Insights::startingAt(kMarchFifth);
  insights.summons = 1234;
  insights.activations = {{"cmd:center", 1234567}};
  insights.labels = {{"cmd:center", "Center Window"}};
  struct Case {
    const char* locale;
    std::string summons;
    std::string picks;
    std::string since;
  };
  const Case cases[] = {
      {"en_US.UTF-8", "1,234", "1,234,567", "Mar 5, 2026"},
      {"de_DE.UTF-8", "1.234", "1.234.567", "05.03.2026"},
      {"fr_FR", "1\u202f234", "1\u202f234\u202f567", "5 mars 2026"},
  };
  for (const auto& c : cases) {
    InsightsFormatter format(c.locale, "UTC");
    auto summary = summarizeInsights(insights, format);
    EXPECT_EQ(summary.totals[0].value, c.summons) << c.locale;
    EXPECT_EQ(summary.totals[1].value, c.picks) << c.locale;
    EXPECT_EQ(summary.totals[2].value, c.since) << c.locale;
    ASSERT_EQ(summary.kinds.size(), 1u);
    EXPECT_EQ(summary.kinds[0].header, "Window actions");
    EXPECT_EQ(summary.kinds[0].lines[0].value, c.picks) << c.locale;
  }
  // The day is the user's: late on the 4th in New York is already the 5th in UTC.
  InsightsFormatter newYork("en_US", "America/New_York");
  // The value lies seven hours before kMarchFifth, at 03:00 UTC on the 5th. New York is five hours
  // behind UTC in early March, so it is 22:00 on the 4th there.
  EXPECT_EQ(newYork.date(WallTime(std::chrono::seconds(1772679600))), "Mar 4, 2026");
}

using InsightsToShowTest = StoreTest;

TEST_F(InsightsToShowTest, StoredCountersOrFreshOnesThatAreNotSaved) {
  FakeClock clock;
  Insights shown = insightsToShow(store, clock);
  // The start time is compared exactly, which works because the fake clock does not move between
  // the two readings.
  EXPECT_EQ(shown, Insights::startingAt(clock.now()));
  EXPECT_TRUE(folderContents().empty()) << "showing fresh counters writes nothing";

  Insights stored = Insights::startingAt(kMarchFifth);
  stored.summons = 3;
  store.writeStore(stored, kInsightsFile);
  EXPECT_EQ(insightsToShow(store, clock), stored);

  write("insights.json", "{broken");
  EXPECT_EQ(insightsToShow(store, clock), Insights::startingAt(clock.now()));
  // The damaged file was moved aside under a new name, and no fresh insights.json was written in
  // its place.
  EXPECT_EQ(folderContents(), std::vector<std::string>{"insights.json.broken"});
}

}  // namespace
}  // namespace orvik::testing
