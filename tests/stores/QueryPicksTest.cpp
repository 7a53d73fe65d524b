/*
 * Checks the offsets learned per query and id: nudges add up, entries that reach zero vanish, and
 * the rest survives being written and loaded again.
 */
#include "stores/QueryPicks.h"

#include <gtest/gtest.h>

#include <limits>

#include "StoreFixture.h"

namespace orvik::testing {
namespace {

using Offsets = std::map<std::string, std::int64_t>;

TEST(QueryPicks, NudgesAccumulateAndNeverLeaveZerosOrEmptyQueries) {
  struct Step {
    const char* query;
    const char* id;
    std::int64_t delta;
    std::map<std::string, Offsets> after;
  };
  // The steps build on one another, each listing the full state after it. In the fifth, 1 - 1 = 0
  // removes the id and with it the query "sa"; in the seventh, 2 - 2 = 0 empties the map. The last
  // one nudges an absent query by zero, which must not create an entry.
  const Step steps[] = {
      {"saf", "app:safari", 1, {{"saf", {{"app:safari", 1}}}}},
      {"saf", "app:safari", 1, {{"saf", {{"app:safari", 2}}}}},
      {"saf", "folder:home", -1, {{"saf", {{"app:safari", 2}, {"folder:home", -1}}}}},
      {"sa",
       "app:safari",
       1,
       {{"saf", {{"app:safari", 2}, {"folder:home", -1}}}, {"sa", {{"app:safari", 1}}}}},
      {"sa", "app:safari", -1, {{"saf", {{"app:safari", 2}, {"folder:home", -1}}}}},
      {"saf", "folder:home", 1, {{"saf", {{"app:safari", 2}}}}},
      {"saf", "app:safari", -2, {}},
      {"absent", "app:x", 0, {}},
  };
  QueryPicks picks;
  int index = 0;
  for (const auto& step : steps) {
    picks.nudge(step.query, step.id, step.delta);
    EXPECT_EQ(picks.picks, step.after) << "after step " << index++;
  }
}

TEST(QueryPicks, OffsetsStopAtTheLimitsInsteadOfOverflowing) {
  QueryPicks picks;
  picks.picks["q"]["x"] = std::numeric_limits<std::int64_t>::max();
  picks.nudge("q", "x", 1);
  EXPECT_EQ(pickOffset(picks, "q", "x"), std::numeric_limits<std::int64_t>::max());
}

using QueryPicksStore = StoreTest;

TEST_F(QueryPicksStore, NudgesSurviveARestart) {
  QueryPicks picks;
  picks.nudge("saf", "app:safari", 1);
  picks.nudge("saf", "app:safari", 1);
  store.writeStore(picks, "picks.json");
  // The exact text pins the indentation, the nesting and the final line break.
  EXPECT_EQ(TempDir::read(file("picks.json")),
            "{\n  \"picks\": {\n    \"saf\": {\n      \"app:safari\": 2\n    }\n  }\n}\n");
  EXPECT_EQ(store.loadStore<QueryPicks>("picks.json"), picks);

  // Back at zero, the query leaves no empty object behind in the file.
  picks.nudge("saf", "app:safari", -2);
  store.writeStore(picks, "picks.json");
  EXPECT_EQ(TempDir::read(file("picks.json")), "{\n  \"picks\": {}\n}\n");
}

}  // namespace
}  // namespace orvik::testing
