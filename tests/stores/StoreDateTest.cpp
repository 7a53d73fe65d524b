/*
 * Checks the text form of store dates in both directions: formatStoreDate writes UTC at whole
 * seconds, and parseStoreDate reads that form and a few hand-written variants. Times are given as
 * seconds since 1970, so expected values don't depend on the local time zone.
 */
#include "stores/StoreDate.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

WallTime at(long long epochSeconds) {
  return WallTime(seconds(epochSeconds));
}

TEST(StoreDate, WritesUtcWithWholeSecondsDroppingTheFraction) {
  EXPECT_EQ(formatStoreDate(at(1797336000)), "2026-12-15T12:00:00Z");
  EXPECT_EQ(formatStoreDate(at(1797336000) + milliseconds(999)), "2026-12-15T12:00:00Z");
  EXPECT_EQ(formatStoreDate(at(0)), "1970-01-01T00:00:00Z");
  // Before 1970 the fraction still rounds down, to the earlier second.
  EXPECT_EQ(formatStoreDate(at(-1) + milliseconds(500)), "1969-12-31T23:59:59Z");
  EXPECT_EQ(formatStoreDate(at(951782400)), "2000-02-29T00:00:00Z");
}

TEST(StoreDate, EveryWrittenDateReadsBack) {
  // The second time has a fraction and the third lies 365 days before 1970; each must come back as
  // the whole second at or below it.
  for (auto time : {at(0), at(1797336000) + milliseconds(250), at(-86400 * 365)}) {
    auto text = formatStoreDate(time);
    auto back = parseStoreDate(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, std::chrono::floor<seconds>(time)) << text;
  }
  // The extremes of the clock, which a launch record starts from, must not make a file unreadable.
  EXPECT_TRUE(parseStoreDate(formatStoreDate(WallTime::min())));
  // Success alone is checked at the extremes, since the clock's minimum rounded down falls outside
  // its own range.
  EXPECT_TRUE(parseStoreDate(formatStoreDate(WallTime::max())));
}

TEST(StoreDate, ReadsHandWrittenShapesAndRejectsTheRest) {
  struct Case {
    const char* text;
    std::optional<long long> epochSeconds;
  };
  // Offsets are subtracted to reach UTC: 14:00+02:00 and 11:30-00:30 both mean 12:00Z. Year 0001
  // is too early for the clock and reads as the start of its range.
  const Case cases[] = {
      {"2026-12-15T12:00:00Z", 1797336000},
      {"2026-12-15T12:00:00.750Z", 1797336000},
      {"2026-12-15T14:00:00+02:00", 1797336000},
      {"2026-12-15T11:30:00-00:30", 1797336000},
      {"0001-01-01T00:00:00Z",
       std::chrono::ceil<seconds>(WallTime::min()).time_since_epoch().count()},
      {"2026-12-15", std::nullopt},
      {"2026-12-15 12:00:00Z", std::nullopt},
      {"2026-12-15T12:00:00", std::nullopt},
      {"2026-12-15T12:00Z", std::nullopt},
      {"2026-13-01T00:00:00Z", std::nullopt},
      {"2026-02-30T00:00:00Z", std::nullopt},
      {"2026-12-15T24:00:00Z", std::nullopt},
      {"2026-12-15T12:00:60Z", std::nullopt},
      {"2026-12-15T12:00:00.Z", std::nullopt},
      {"2026-12-15T12:00:00Zjunk", std::nullopt},
      {"2026-12-15T12:00:00+0200", std::nullopt},
      {"1797336000", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto parsed = parseStoreDate(c.text);
    if (c.epochSeconds) {
      ASSERT_TRUE(parsed) << c.text;
      // The cast drops any fraction left in the result, so the .750 row checks the second only.
      EXPECT_EQ(std::chrono::duration_cast<seconds>(parsed->time_since_epoch()).count(),
                *c.epochSeconds)
          << c.text;
    } else {
      EXPECT_FALSE(parsed) << c.text;
    }
  }
}

}  // namespace
}  // namespace orvik
