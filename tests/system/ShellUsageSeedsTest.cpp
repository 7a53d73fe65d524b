/*
 * Follows application usage from GNOME Shell's state file into the launch history.
 * parseShellApplicationState() is tested alone on XML text; the SeedFixture tests then run
 * loadLaunchHistory(), which fills a ranker from stats.json, or from the shell's file when there
 * is no usable history. The fixture's store, log and folder are shared by the steps of a test, so
 * a second load sees what the first one wrote.
 */
#include "system/ShellUsageSeeds.h"

#include <gtest/gtest.h>

#include "stores/LaunchHistory.h"
#include "stores/StoreFixture.h"
#include "support/FakeClock.h"

namespace orvik::testing {
namespace {

using std::chrono::seconds;

WallTime at(long long epochSeconds) {
  return WallTime(seconds(epochSeconds));
}

AppEntry app(const std::string& id) {
  return {"/usr/share/applications/" + id, id, id, FuzzyText::fold(id)};
}

TEST(ShellApplicationState, ReadsScoresAndDatesPerApplication) {
  auto seeds = parseShellApplicationState(R"(<?xml version="1.0"?>
<application-state>
  <!-- <application id="commented.desktop" score="9" last-seen="1"/> -->
  <context id="">
    <application id="org.gnome.Nautilus.desktop" score="12" last-seen="1733000000"/>
    <application id="firefox.desktop" last-seen="1733000100"/>
    <application id="zero.desktop" score="0" last-seen="1733000000"/>
    <application id="negative.desktop" score="-4" last-seen="1733000000"/>
    <application id="undated.desktop" score="5"/>
    <application id="baddate.desktop" score="5" last-seen="soon"/>
    <application id="fraction.desktop" score="2.5" last-seen='1733000200'/>
    <application id="a&amp;b.desktop" score="1" last-seen="1733000300"></application>
  </context>
  <context id="workspace">
    <application id="org.gnome.Nautilus.desktop" score="3" last-seen="1733000500"/>
  </context>
</application-state>)");
  // Nautilus is in two contexts: its scores add up, 12 + 3 = 15, and the later date stays. A
  // missing score counts as 1, and so does 2.5, which is not a whole number. Scores of zero or
  // below and entries without a readable date are left out, as is the one inside the XML comment.
  std::map<std::string, LaunchStats> expected = {
      {"org.gnome.Nautilus.desktop", {15, at(1733000500)}},
      {"firefox.desktop", {1, at(1733000100)}},
      {"fraction.desktop", {1, at(1733000200)}},
      {"a&b.desktop", {1, at(1733000300)}},
  };
  EXPECT_EQ(seeds, expected);
  // Broken text gives no seeds at all, even when it stops in the middle of an application's
  // attributes.
  for (const char* junk : {"", "<", "<application id=\"x\" score=\"1", "not xml at all", "<a><b"}) {
    EXPECT_TRUE(parseShellApplicationState(junk).empty()) << junk;
  }
}

using LaunchHistoryTest = StoreTest;

struct SeedFixture : LaunchHistoryTest {
  void writeShellState() {
    dir.write("gnome-shell/application_state",
              R"(<application-state><context id="">
                 <application id="org.gnome.Nautilus.desktop" score="12" last-seen="1733000000"/>
                 <application id="uninstalled.desktop" score="4" last-seen="1733000000"/>
                 </context></application-state>)");
  }
  std::vector<AppEntry> apps = {app("org.gnome.Nautilus.desktop"), app("firefox.desktop")};
  // Made before a test writes the file, so the file must be read at load time; a missing one means
  // no seeds.
  ShellUsageSeeds seeds{dir.path() / "gnome-shell" / "application_state"};
  // Time stands still here, which is why the log lines can be expected to say exactly 0 ms.
  FakeClock clock;
  Ranker ranker;
};

TEST_F(SeedFixture, AFirstStartSeedsOnlyIndexedAppsAndWritesTheHistory) {
  writeShellState();
  // The shell knows two applications, but one is not in apps, and firefox is in apps without a
  // score. That leaves 1 of 2.
  loadLaunchHistory(ranker, apps, store, seeds, clock, log);
  Ranker expected;
  expected.usage["org.gnome.Nautilus.desktop"] = {12, at(1733000000)};
  EXPECT_EQ(ranker, expected);
  EXPECT_TRUE(log.contains(LogCategory::index, LogLevel::info,
                           "Seeded 1 of 2 apps from GNOME Shell in 0 ms"));
  EXPECT_EQ(store.readStore<Ranker>("stats.json"), expected);

  // Cleared so that the message checked below can't come from the first load.
  log.clear();
  Ranker next;
  loadLaunchHistory(next, apps, store, seeds, clock, log);
  EXPECT_EQ(next, expected);
  EXPECT_TRUE(log.contains(LogCategory::index, LogLevel::info, "Loaded launch history for 1 apps"));
}

TEST_F(SeedFixture, WithoutAnySeedsAnEmptyHistoryIsStillWritten) {
  loadLaunchHistory(ranker, apps, store, seeds, clock, log);
  EXPECT_TRUE(ranker.usage.empty());
  EXPECT_TRUE(log.contains(LogCategory::index, LogLevel::info,
                           "Seeded 0 of 2 apps from GNOME Shell in 0 ms"));
  // The empty history is written because its presence marks the seeding as done: the shell state
  // added next is ignored.
  EXPECT_EQ(TempDir::read(file("stats.json")), "{\n  \"usage\": {}\n}\n");

  writeShellState();
  Ranker next;
  loadLaunchHistory(next, apps, store, seeds, clock, log);
  EXPECT_TRUE(next.usage.empty()) << "seeding happens once";
  EXPECT_TRUE(log.contains(LogCategory::index, LogLevel::info, "Loaded launch history for 0 apps"));
}

TEST_F(SeedFixture, AnUnreadableHistoryIsSetAsideAndReseeded) {
  writeShellState();
  // Valid JSON, but the entry has a count and no date, which makes the whole file unreadable as a
  // history. Firefox's 9 launches are not carried over.
  write("stats.json", R"({"usage": {"firefox.desktop": {"count": 9}}})");
  loadLaunchHistory(ranker, apps, store, seeds, clock, log);
  EXPECT_TRUE(std::filesystem::exists(file("stats.json.broken")));
  EXPECT_EQ(ranker.usage.size(), 1u);
  EXPECT_EQ(ranker.usage.count("org.gnome.Nautilus.desktop"), 1u);
  EXPECT_TRUE(logged(LogLevel::error,
                     "Kept the unreadable stats.json as stats.json.broken and started over"));
  EXPECT_EQ(store.readStore<Ranker>("stats.json"), ranker);
}

TEST_F(SeedFixture, AFailedWriteKeepsTheHistoryInMemory) {
  // A plain file stands where the store needs its folder, so neither the seeded history nor the
  // launch below can be written.
  dir.write("Orvik", "a file, not a folder");
  writeShellState();
  loadLaunchHistory(ranker, apps, store, seeds, clock, log);
  ranker.recordLaunch("firefox.desktop", at(1797336000));
  store.writeStore(ranker, "stats.json");
  EXPECT_EQ(ranker.usage.size(), 2u);

  // With the file out of the way the folder can be made, and the next write carries the seeds and
  // both launches.
  std::filesystem::remove(folder());
  ranker.recordLaunch("firefox.desktop", at(1797336001));
  store.writeStore(ranker, "stats.json");
  EXPECT_EQ(store.readStore<Ranker>("stats.json"), ranker) << "everything reaches the next write";
}

}  // namespace
}  // namespace orvik::testing
