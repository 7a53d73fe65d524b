/*
 * Checks the launch counters in memory: recording a launch raises the count and moves the time
 * stamp, and merging seeds fills in just the ids that have no history yet.
 */
#include "stores/LaunchHistory.h"

#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "support/FakeClock.h"

namespace orvik::testing {
namespace {

using std::chrono::seconds;

WallTime at(long long epochSeconds) {
  return WallTime(seconds(epochSeconds));
}

TEST(Ranker, RecordLaunchCountsAndStampsEachLaunch) {
  Ranker ranker;
  ranker.recordLaunch("firefox.desktop", at(100));
  ranker.recordLaunch("firefox.desktop", at(200));
  ranker.recordLaunch("folder:downloads", at(150));
  // Ids are opaque keys, so a whole URL template with its placeholder works as one and comes back
  // unchanged.
  ranker.recordLaunch("gh|https://github.com/search?q={query}", at(160));
  EXPECT_EQ(ranker.usage.at("firefox.desktop"), (LaunchStats{2, at(200)}));
  EXPECT_EQ(ranker.usage.at("folder:downloads"), (LaunchStats{1, at(150)}));
  EXPECT_EQ(ranker.usage.at("gh|https://github.com/search?q={query}"), (LaunchStats{1, at(160)}));
  EXPECT_EQ(ranker.usage.count("Firefox.desktop"), 0u) << "keys are case-sensitive";

  // The count stays at the maximum instead of overflowing, while the time stamp still moves on to
  // 300.
  ranker.usage["hand.edited"] = {std::numeric_limits<std::int64_t>::max(), at(1)};
  ranker.recordLaunch("hand.edited", at(300));
  EXPECT_EQ(ranker.usage.at("hand.edited"),
            (LaunchStats{std::numeric_limits<std::int64_t>::max(), at(300)}));
}

TEST(Ranker, SeedsNeverOverwriteHistory) {
  Ranker ranker;
  ranker.recordLaunch("a", at(10));
  // The seed for "a" has a higher count and a later time than the recorded launch, yet neither is
  // taken over; "b" is new and is copied whole.
  ranker.mergeSeeds({{"a", {40, at(99)}}, {"b", {3, at(50)}}});
  EXPECT_EQ(ranker.usage.at("a"), (LaunchStats{1, at(10)}));
  EXPECT_EQ(ranker.usage.at("b"), (LaunchStats{3, at(50)}));
}

}  // namespace
}  // namespace orvik::testing
