/*
 * Checks log formatting, the conversions of the in-memory defaults and the order in which
 * ManualQueue runs its tasks. Placeholder counts are proved by static_assert, so a wrong count
 * stops the build instead of failing a test. The queue is given a FakeClock and moves it forward
 * itself, which lets a delayed task find the clock at its own due time.
 */
#include <gtest/gtest.h>

#include "platform/Log.h"
#include "support/ManualQueue.h"
#include "support/MemoryDefaults.h"

namespace orvik {
namespace {

TEST(LogFormat, FillsThePlaceholdersInOrder) {
  struct Case {
    const char* format;
    std::initializer_list<LogArg> args;
    const char* expected;
  };
  const Case cases[] = {
      {"Indexed {} apps in {} ms", {3, 12LL}, "Indexed 3 apps in 12 ms"},
      {"Could not launch {}: {}", {"Maps", "gone"}, "Could not launch Maps: gone"},
      {"Nudged {} by {} for “{}”", {"app:x", -1, "sa"}, "Nudged app:x by -1 for “sa”"},
      {"100% sure, {{query}} stays", {}, "100% sure, {query} stays"},
      // An argument that holds braces is copied, not read as a format.
      {"Opening {}", {"https://x/{query}"}, "Opening https://x/{query}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatLogMessage(c.format, c.args), c.expected) << c.format;
}

// Doubled braces are literal text and do not count, while a lone brace or a name between braces
// makes the whole format invalid, told by -1.
static_assert(logPlaceholderCount("no placeholders") == 0);
static_assert(logPlaceholderCount("{} and {}, {{literal}}") == 2);
static_assert(logPlaceholderCount("a lone { brace") == -1);
static_assert(logPlaceholderCount("{x}") == -1);

TEST(Defaults, ConvertsStoredTextTheWayUserSettingsDo) {
  testing::MemoryDefaults defaults;
  EXPECT_FALSE(defaults.boolValue("windowActionsEnabled"));
  // A missing key reads as nullopt here, not as 0, so a caller can tell "never set" from a stored
  // zero.
  EXPECT_EQ(defaults.doubleValue("frecencyWeight"), std::nullopt);

  struct Case {
    const char* text;
    bool asBool;
    double asDouble;
  };
  // Numbers count as true when they are not zero, so "0.75" is true, and spaces around a number
  // are ignored. Text that is no number converts to 0, not to nullopt, because the key does exist.
  const Case cases[] = {{"true", true, 0}, {"YES", true, 0},     {"false", false, 0},
                        {"1", true, 1},    {"0.75", true, 0.75}, {" 2 ", true, 2},
                        {"abc", false, 0}, {"", false, 0},       {"0", false, 0}};
  for (const auto& c : cases) {
    defaults.setString("key", c.text);
    EXPECT_EQ(defaults.boolValue("key"), c.asBool) << c.text;
    EXPECT_EQ(defaults.doubleValue("key"), c.asDouble) << c.text;
  }
}

TEST(ManualQueue, RunsDelayedTasksInTimeOrderAndSkipsCancelledOnes) {
  testing::FakeClock clock;
  testing::ManualQueue queue(&clock);
  std::vector<std::string> ran;
  auto start = clock.now();
  queue.postAfter(std::chrono::milliseconds(2000), [&] { ran.push_back("late"); });
  queue.postAfter(std::chrono::milliseconds(500), [&] {
    ran.push_back("early");
    EXPECT_EQ(clock.now() - start, std::chrono::milliseconds(500));
  });
  auto cancelled =
      queue.postAfter(std::chrono::milliseconds(1000), [&] { ran.push_back("cancelled"); });
  queue.post([&] { ran.push_back("now"); });
  cancelled.cancel();

  // Runs what is due now without moving the clock, so the tasks at 500 and 2000 ms stay queued.
  queue.runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
  // Stops one millisecond short of the late task. This span also passes 1000 ms, where the
  // cancelled task would have shown up.
  queue.advance(std::chrono::milliseconds(1999));
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "early"}));
  queue.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(ran, (std::vector<std::string>{"now", "early", "late"}));
  EXPECT_EQ(queue.pendingCount(), 0u);
}

}  // namespace
}  // namespace orvik
