/*
 * Checks the usage counters: how activations add up per id, how they are ranked within one kind of
 * id, and how they come back from disk. The first tests work on values in memory, and the last one
 * goes through the store and its log.
 */
#include "stores/Insights.h"

#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "stores/InsightsStore.h"

namespace orvik::testing {
namespace {

using std::chrono::seconds;

TEST(Insights, ActivationsCountPerIdAndKeepTheLatestLabel) {
  auto insights = Insights::startingAt(WallTime(seconds(7)));
  EXPECT_EQ(insights.since, WallTime(seconds(7)));
  EXPECT_EQ(insights.totalActivations(), 0);

  insights.recordActivation("app:firefox.desktop", "Firefox");
  insights.recordActivation("app:firefox.desktop", "Firefox");
  // Calculations share one id whatever was typed, and their label stays a fixed word, so the sums
  // themselves are not kept as labels.
  insights.recordActivation("calc", "2 + 2 = 4");
  insights.recordActivation("calc", "3 × 3 = 9");
  insights.recordActivation("appearance", "Switch to Dark Mode");
  insights.recordActivation("appearance", "Switch to Light Mode");

  EXPECT_EQ(insights.activations, (std::map<std::string, std::int64_t>{
                                      {"app:firefox.desktop", 2}, {"calc", 2}, {"appearance", 2}}));
  EXPECT_EQ(insights.labels.at("app:firefox.desktop"), "Firefox");
  EXPECT_EQ(insights.labels.at("calc"), "Calculations");
  EXPECT_EQ(insights.labels.at("appearance"), "Switch to Light Mode");
  EXPECT_EQ(insights.totalActivations(), 6);
}

TEST(Insights, TopEntriesRankByCountThenIdWithinOneKind) {
  Insights insights;
  // Two ids tie at 3 and app:c has no label, so the tie must fall back to the id and the missing
  // label to the id's own text. The id "application" starts with "app" but lacks the colon, so it
  // stays out of the ranking.
  insights.activations = {{"app:d", 1}, {"app:c", 3},       {"app:b", 3},
                          {"app:a", 5}, {"folder:home", 9}, {"application", 7}};
  insights.labels = {{"app:a", "Alpha"}, {"app:b", "Beta"}, {"app:d", "Delta"}};

  EXPECT_EQ(insights.topEntries("app:", 5),
            (std::vector<InsightEntry>{{"Alpha", 5}, {"Beta", 3}, {"app:c", 3}, {"Delta", 1}}));
  EXPECT_EQ(insights.topEntries("app:", 2), (std::vector<InsightEntry>{{"Alpha", 5}, {"Beta", 3}}));
  EXPECT_TRUE(insights.topEntries("app:", 0).empty());
  EXPECT_TRUE(insights.topEntries("cmd:", 5).empty());
  // The total spans all kinds: 1 + 3 + 3 + 5 + 9 + 7 = 28.
  EXPECT_EQ(insights.totalActivations(), 28);

  // With one counter at the maximum, adding the other 28 must stop at the limit, since signed
  // overflow is undefined.
  insights.activations["app:e"] = std::numeric_limits<std::int64_t>::max();
  EXPECT_EQ(insights.totalActivations(), std::numeric_limits<std::int64_t>::max());
}

using InsightsStore = StoreTest;

TEST_F(InsightsStore, LoadGivesTheStoredCountersOrNothing) {
  EXPECT_FALSE(loadInsights(store));
  auto insights = Insights::startingAt(WallTime(seconds(1797336000)));
  insights.summons = 3;
  insights.recordActivation("app:x", "X");
  store.writeStore(insights, "insights.json");
  EXPECT_EQ(loadInsights(store), insights);

  // The member "since" is left out, so the counters cannot be read and the file is moved aside.
  write("insights.json", R"({"activations": {}, "labels": {}, "summons": 1})");
  EXPECT_FALSE(loadInsights(store));
  EXPECT_TRUE(std::filesystem::exists(file("insights.json.broken")));
  EXPECT_TRUE(logged(LogLevel::error, "Could not read insights.json: Member \"since\" is missing"));
}

}  // namespace
}  // namespace orvik::testing
