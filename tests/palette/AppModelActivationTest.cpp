/*
 * Activates one row of each kind through the performer and checks the effect, the log lines, the
 * saved counters and the launch history that follow. The fixture starts a model on recording
 * fakes, lets the start work drain and clears the log, so each test sees only its own lines. A
 * hook that runs before each effect reads the saved files back, which is how the tests prove that
 * saving comes first. Completions and failures arrive through the queue, so a test must run it
 * before checking them. The remaining tests cover nudged rows and when window commands are
 * offered.
 */
#include <gtest/gtest.h>

#include "palette/ModelHarness.h"
#include "stores/FolderTables.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::installedApp;
using testing::ModelHarness;

const AppEntry kFirefox = installedApp("Firefox", "firefox.desktop");
const AppEntry kFiles = installedApp("Files", "org.gnome.Nautilus.desktop");
// The alias and the URL together form the launch history key, so the text typed for the slot never
// becomes part of it.
const Quicklink kSearch{"gh", "GitHub search", "https://github.com/search?q={query}"};

class AppModelActivationTest : public ::testing::Test {
 protected:
  // The installed list has to be set before startModel, which scans it. Advancing the queue lets
  // delayed start work finish, and clearing the log afterwards keeps its lines out of the tests.
  AppModelActivationTest() {
    h.installed = {kFiles, kFirefox};
    h.startModel();
    h.queue.advance(100ms);
    h.log.clear();
    // What was saved when each effect happened.
    h.effects.before = [this] {
      // A file that cannot be decoded is recorded as a default value. The entry still counts as
      // one effect, and a missing save then shows up as a failed comparison in the test.
      savedAtEffect.push_back(h.decode<Insights>(kInsightsFile).value_or(Insights()));
      statsAtEffect.push_back(h.decode<Ranker>(kStatsFile).value_or(Ranker()));
    };
  }

  // Index lines come from scanning and icon work, which can log at any time the queue runs, so
  // exact comparisons leave them out.
  std::vector<testing::LogEntry> appLines() const {
    std::vector<testing::LogEntry> out;
    for (const auto& entry : h.log.entries())
      if (entry.category != LogCategory::index) out.push_back(entry);
    return out;
  }

  // An absent key reads as 0, so callers need not check first whether anything was recorded.
  std::int64_t launches(const std::string& rankKey) const {
    auto found = h.model->ranker().usage.find(rankKey);
    return found == h.model->ranker().usage.end() ? 0 : found->second.count;
  }

  ModelHarness h;
  // The hook adds one entry to each of these lists per effect, so their length is also the number
  // of effects since they were last cleared.
  std::vector<Insights> savedAtEffect;
  std::vector<Ranker> statsAtEffect;
};

// The cases share one model, and each item has its own id, so every activation counter is expected
// to be exactly 1. History keys differ too, which is why launches is also 1 for each case that has
// one.
TEST_F(AppModelActivationTest, EachKindCountsSavesThenActsInOrder) {
  using testing::LogEntry;
  struct Case {
    PaletteItem item;
    std::vector<std::string> effects;
    std::vector<LogEntry> logged;
    std::optional<std::string> rankKey;
    std::string label;
  };
  // The expected URL, log line and label are built from the located folder, so the case holds
  // whatever name the folder table gives Downloads.
  const LocatedFolder downloads = locatedFolder(h.folders, SpecialFolder::downloads);
  // In the quicklink and web search cases the text "a&b c" must arrive as "a%26b%20c". An
  // unescaped ampersand would start a new URL parameter. The calculation case shows "1,234.5" but
  // copies "1234.5", without the grouping comma.
  const Case cases[] = {
      {{kFirefox},
       {"launch /apps/firefox.desktop"},
       {{LogCategory::app, LogLevel::info, "Launching Firefox"}},
       "firefox.desktop",
       "Firefox"},
      {{downloads},
       {"open " + downloads.folderURL},
       {{LogCategory::app, LogLevel::info, "Opening " + downloads.localizedName}},
       "folder:downloads",
       downloads.localizedName},
      {{QuicklinkHit{kSearch, "a&b c"}},
       {"open https://github.com/search?q=a%26b%20c"},
       {{LogCategory::app, LogLevel::info, "Opening GitHub search"}},
       "gh|https://github.com/search?q={query}",
       "GitHub search"},
      {{WindowAction::center}, {"window center"}, {}, std::nullopt, "Center Window"},
      {{Calculation{"1,234.5", "1234.5"}},
       {"copy 1234.5"},
       {{LogCategory::app, LogLevel::info, "Copied 1234.5"}},
       std::nullopt,
       "Calculations"},
      {{FallbackSearch{std::nullopt, "https://duckduckgo.com/?q={query}", "a&b c"}},
       {"open https://duckduckgo.com/?q=a%26b%20c"},
       {{LogCategory::app, LogLevel::info, "Searching the web for \u201ca&b c\u201d"}},
       std::nullopt,
       "Search the web"},
  };
  for (const auto& c : cases) {
    const std::string id = c.item.id();
    h.effects.list.clear();
    savedAtEffect.clear();
    statsAtEffect.clear();
    h.log.clear();
    // A full copy, taken before the activation, lets the cases without a history key prove that
    // nothing in the history changed.
    const Ranker before = h.model->ranker();

    h.performer->perform(c.item);
    h.queue.runUntilIdle();

    EXPECT_EQ(h.effects.list, c.effects) << id;
    EXPECT_EQ(appLines(), c.logged) << id;
    EXPECT_EQ(h.model->insights().activations.at(id), 1) << id;
    EXPECT_EQ(h.model->insights().labels.at(id), c.label) << id;
    // This stops the test when no effect happened, because the next checks index element 0.
    ASSERT_EQ(savedAtEffect.size(), 1u);
    // The file as it stood just before the effect already equals the counters in memory now, so
    // this activation was included in the save.
    EXPECT_EQ(savedAtEffect[0].activations, h.model->insights().activations)
        << id << ": counters saved first";
    if (c.rankKey) {
      EXPECT_EQ(launches(*c.rankKey), 1) << id;
      // Here count is the map's own lookup and tells only that the key is present. The number of
      // launches is checked through launches() above.
      EXPECT_EQ(statsAtEffect[0].usage.count(*c.rankKey), 1u)
          << id << ": launch saved before acting";
    } else {
      EXPECT_EQ(h.model->ranker(), before) << id << ": never boosted, never recorded";
    }
  }
  EXPECT_EQ(h.decode<Insights>(kInsightsFile)->activations, h.model->insights().activations);
  // The web search case runs after the calculation and copies nothing, so the copied number is
  // still there.
  EXPECT_EQ(h.clipboard.contents, "1234.5");
}

TEST_F(AppModelActivationTest, FailuresAreLoggedAndTheLaunchStillCounts) {
  // Failures are keyed by the application's path, not by its desktop file name.
  h.workspace.failures[kFirefox.path] = "The program was not found";
  h.performer->perform({kFirefox});
  // The single line so far is the one announcing the launch.
  EXPECT_EQ(appLines().size(), 1u) << "the failure arrives later, from the launch's completion";
  h.queue.runUntilIdle();
  EXPECT_TRUE(h.log.contains(LogCategory::app, LogLevel::error,
                             "Could not launch Firefox: The program was not found"));
  // The launch was recorded before it was attempted, and the failure does not take it back.
  EXPECT_EQ(launches("firefox.desktop"), 1);

  // From here the workspace refuses every URL, so both quicklinks below fail to open and still
  // count as launches.
  h.workspace.opens = false;
  h.performer->perform({QuicklinkHit{kSearch, "x"}});
  h.performer->perform({QuicklinkHit{kSearch, "y"}});
  EXPECT_TRUE(
      h.log.contains(LogCategory::app, LogLevel::error,
                     "Nothing opened https://github.com/search?q=x for quicklink GitHub search"));
  EXPECT_EQ(launches("gh|https://github.com/search?q={query}"), 2);
  EXPECT_EQ(h.model->insights().activations.at("link:gh|https://github.com/search?q={query}"), 2)
      << "different texts after the alias are one quicklink";
}

TEST_F(AppModelActivationTest, ATextMatchingNothingOffersSearchesThatOpenOrSayWhyNot) {
  h.defaults.setString("fallbackSearchURL", "https://search.example.org/?q={query}");
  // The last field makes the link available as a search for text that matches nothing, which gives
  // the second row after the web search.
  h.model->setQuicklinks({{"w", "Wikipedia", "https://en.wikipedia.org/wiki/{query}", true}});
  h.model->setQuery("zzqq xy");
  ASSERT_EQ(h.model->results().size(), 2u);
  // A copy is kept because the same row is performed again further down.
  const PaletteItem web = *h.model->selectedItem();
  EXPECT_EQ(web.title(), "Search the web for \u201czzqq xy\u201d");
  h.performer->perform(web);
  h.performer->perform(h.model->results()[1]);
  EXPECT_EQ(h.effects.list, (std::vector<std::string>{
                                "open https://search.example.org/?q=zzqq%20xy",
                                "open https://en.wikipedia.org/wiki/zzqq%20xy",
                            }));
  EXPECT_EQ(h.model->insights().labels.at("fallback:w|https://en.wikipedia.org/wiki/{query}"),
            "Search Wikipedia");

  h.workspace.opens = false;
  h.performer->perform(web);
  h.performer->perform({FallbackSearch{std::nullopt, "http://[bad", "x"}});
  EXPECT_TRUE(h.log.contains(LogCategory::app, LogLevel::error,
                             "Nothing opened https://search.example.org/?q=zzqq%20xy to search "
                             "the web"));
  EXPECT_TRUE(
      h.log.contains(LogCategory::app, LogLevel::error, "The search of the web has no usable URL"));
  // Three activations share this id: the one that opened, the one nothing opened, and the one with
  // the malformed URL. The id names the web search and not its URL or text.
  EXPECT_EQ(h.model->insights().activations.at("fallback:web"), 3);

  h.performer->nudgeSelection(1);
  EXPECT_TRUE(h.model->picks().picks.empty()) << "no pin moves a search";
}

TEST_F(AppModelActivationTest, AQuicklinkWithoutAUsableURLOpensNothingAndRecordsNoLaunch) {
  const Quicklink broken{"bad", "Broken link", ""};
  const Ranker before = h.model->ranker();
  // The URL is checked before the launch is recorded, so the history stays as it was, while the
  // activation counter still goes up.
  h.performer->perform({QuicklinkHit{broken, ""}});

  EXPECT_TRUE(h.effects.list.empty());
  EXPECT_EQ(appLines(),
            (std::vector<testing::LogEntry>{
                {LogCategory::app, LogLevel::error, "Quicklink Broken link has no usable URL"}}));
  EXPECT_EQ(h.model->ranker(), before);
  EXPECT_EQ(h.model->insights().activations.at(PaletteItem{QuicklinkHit{broken, ""}}.id()), 1);
}

TEST_F(AppModelActivationTest,
       TheAppearanceSwitchRunsOnAWorkerAndItsFailureIsLoggedOnTheMainQueue) {
  h.performer->perform({Appearance::Target::dark});
  EXPECT_EQ(h.appearance.toggles(), 0) << "nothing is switched on the main thread";
  // The switch takes two hops: perform hands it to the worker, and the result comes back through
  // the main queue. Running each by hand lets the test look between them.
  h.background.runAll();
  EXPECT_EQ(h.appearance.toggles(), 1);
  EXPECT_TRUE(h.appearance.isDark());
  h.queue.runUntilIdle();
  EXPECT_TRUE(appLines().empty()) << "success is not logged";

  h.appearance.failTogglesWith("no writable color-scheme setting");
  h.performer->perform({Appearance::Target::light});
  h.background.runAll();
  // The worker has already failed here, but the line is written only once the main queue runs.
  EXPECT_TRUE(appLines().empty());
  h.queue.runUntilIdle();
  EXPECT_EQ(appLines(), (std::vector<testing::LogEntry>{
                            {LogCategory::app, LogLevel::error,
                             "Could not switch appearance: no writable color-scheme setting"}}));
}

TEST_F(AppModelActivationTest, NudgingMovesTheRowForThatTextAndUpThenDownUndoesIt) {
  AppModel& model = *h.model;
  // The spaces and the capital are there on purpose: the pick below must be stored under "fi".
  model.setQuery("  Fi ");
  ASSERT_GE(model.results().size(), 2u);
  model.moveSelection(1);
  // Copied, since the nudge reorders the results.
  const auto second = *model.selectedItem();

  h.performer->nudgeSelection(1);
  EXPECT_EQ(model.results().front(), second);
  EXPECT_EQ(model.selection(), 0) << "the highlight follows the row";
  // One step up gives offset 1, which beats the 0 of rows without a pick.
  EXPECT_EQ(pickOffset(model.picks(), "fi", second.id()), 1);
  EXPECT_EQ(h.decode<QueryPicks>(kPicksFile), model.picks());
  EXPECT_TRUE(h.log.contains(LogCategory::app, LogLevel::info,
                             "Nudged " + second.id() + " by 1 for \u201cfi\u201d"));

  h.performer->nudgeSelection(-1);
  // Going from 1 back to 0 removes the entry and the now empty query with it, so undone nudges
  // leave nothing behind.
  EXPECT_TRUE(model.picks().picks.empty());
  // The file still exists and decodes to empty picks. A missing file would give an empty optional,
  // which is not equal to a QueryPicks value.
  EXPECT_EQ(h.decode<QueryPicks>(kPicksFile), QueryPicks());
  EXPECT_TRUE(h.log.contains(LogCategory::app, LogLevel::info,
                             "Nudged " + second.id() + " by -1 for \u201cfi\u201d"));
}

TEST_F(AppModelActivationTest, NudgingWithoutTextOrRowsChangesNothing) {
  for (const std::string text : {"", " \t", "zzzzqqq"}) {
    h.model->setQuery(text);
    h.performer->nudgeSelection(1);
  }
  EXPECT_TRUE(h.model->picks().picks.empty());
  // No empty picks file is written either, so a nudge without effect never touches the disk.
  EXPECT_FALSE(h.hasFile(kPicksFile));
  EXPECT_TRUE(appLines().empty());
}

TEST_F(AppModelActivationTest, WindowCommandsAreOfferedOnlyWhereWindowsCanBeMoved) {
  AppModel& model = *h.model;
  h.defaults.setBool("windowActionsEnabled", true);
  auto commandRows = [&] {
    model.setQuery("window");
    std::vector<std::string> ids;
    for (const auto& row : model.results())
      if (std::holds_alternative<WindowAction>(row.payload)) ids.push_back(row.id());
    return ids;
  };
  EXPECT_EQ(commandRows(), (std::vector<std::string>{"cmd:center", "cmd:almostMaximize"}));
  h.performer->perform(model.results().front());
  EXPECT_EQ(h.effects.list.back(), "window center");

  // Switched on, but this desktop cannot move windows: a row that would do nothing is left out.
  h.windows.supported = false;
  // Clearing the text makes the "window" typed by commandRows a real change, so the rows are
  // computed again with the new support flag.
  model.setQuery("");
  EXPECT_TRUE(commandRows().empty());
}

TEST_F(AppModelActivationTest, APaletteThatOnlyAnswersOffersNoWindowCommands) {
  h.defaults.setBool("windowActionsEnabled", true);
  auto offersCommands = [](AppModel& model) {
    model.setQuery("center window");
    for (const auto& row : model.results())
      if (std::holds_alternative<WindowAction>(row.payload)) return true;
    return false;
  };
  // A terminal has no window of the user's to act on: not the answering model, nor a palette
  // that nothing performs.
  EXPECT_TRUE(offersCommands(*h.model));
  // The setting is on for both models, so only the way this one was made can keep the commands
  // out.
  EXPECT_FALSE(offersCommands(*h.root->makeAnsweringModel()));
  PaletteRoot unperformed(PaletteInputs{h.environment, h.clock, h.defaults, h.screens, h.appearance,
                                        h.log, AppSource{}, &h.seeds});
  EXPECT_FALSE(offersCommands(unperformed.model()));
}

}  // namespace
}  // namespace orvik
