/*
 * Starts the model on files prepared by each test and checks what is loaded, seeded, saved and
 * downloaded, then how a changed application list is taken in. A start reads the stored files,
 * seeds the launch history if none can be read, watches the application folders and asks for
 * exchange rates when they are stale or absent. Downloads wait in the fake until the test answers
 * them, so the states between request and answer can be seen. Re-indexing goes from the folder
 * watcher to the main queue, to a scan on the worker, and back to the main queue.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "palette/MissingRates.h"
#include "palette/ModelHarness.h"
#include "stores/Quicklinks.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::installedApp;
using testing::ModelHarness;

const AppEntry kFiles = installedApp("Files", "org.gnome.Nautilus.desktop");
const AppEntry kFirefox = installedApp("Firefox", "firefox.desktop");
// Not installed by the fixture, so the re-index tests can bring it in as a new application.
const AppEntry kTerminal = installedApp("Terminal", "org.gnome.Terminal.desktop");

// Messages keep their order, so a test can compare the whole sequence of start steps.
std::vector<std::string> indexMessages(const testing::RecordingLog& log) {
  std::vector<std::string> out;
  for (const auto& entry : log.entries())
    if (entry.category == LogCategory::index) out.push_back(entry.message);
  return out;
}

class AppModelStartupTest : public ::testing::Test {
 protected:
  // Only the inputs are prepared here. The model is not started, so a test can write its stored
  // files first. Firefox alone has a seed, and the 25 ms scan time is what the index line reports.
  AppModelStartupTest() {
    h.installed = {kFiles, kFirefox};
    h.seeds.seeds["firefox.desktop"] = {7, h.clock.now() - 3600s};
    h.scanTime = 25ms;
  }
  ModelHarness h;
};

TEST_F(AppModelStartupTest, FirstStartSeedsAndSavesTheHistoryWhichTheNextStartLoads) {
  AppModel& model = h.startModel();

  EXPECT_EQ(model.apps(), h.installed);
  EXPECT_EQ(indexMessages(h.log), (std::vector<std::string>{
                                      "Indexed 2 apps in 25 ms",
                                      "Seeded 1 of 2 apps from GNOME Shell in 0 ms",
                                      "Loaded 3 quicklinks",
                                      "Watching 2 application folders for changes",
                                  }));
  EXPECT_EQ(model.ranker().usage.at("firefox.desktop").count, 7);
  // The seeded history is saved at once, without waiting for a launch.
  EXPECT_EQ(h.decode<Ranker>(kStatsFile), model.ranker());
  EXPECT_EQ(model.quicklinks(), exampleQuicklinks());
  EXPECT_TRUE(h.hasFile(kQuicklinksFile));
  // Fresh counters start now and are saved with the first activation only.
  EXPECT_EQ(model.insights(), Insights::startingAt(h.clock.now()));
  EXPECT_FALSE(h.hasFile(kInsightsFile));
  EXPECT_EQ(h.watch.watched, (std::vector<std::string>{"/apps", "/more-apps"}));
  ASSERT_NE(h.refresher->appFolders(), nullptr);

  h.log.clear();
  // With no seeds left, the 7 launches found after the second start can only have come from the
  // saved file.
  h.seeds.seeds.clear();
  h.startModel();
  // The counter covers both starts, so 1 means the second start never asked.
  EXPECT_EQ(h.seeds.calls, 1) << "seeding runs only while no history can be read";
  EXPECT_TRUE(
      h.log.contains(LogCategory::index, LogLevel::info, "Loaded launch history for 1 apps"));
  // Read through the harness, because the reference above belongs to the first start.
  EXPECT_EQ(h.model->ranker().usage.at("firefox.desktop").count, 7);
}

TEST_F(AppModelStartupTest, AnUnreadableHistoryIsSetAsideAndSeedingRuns) {
  h.store.writeText(kStatsFile, "{ not json");

  AppModel& model = h.startModel();

  // The unreadable text is kept under another name before the new history takes its place, so
  // nothing the user had is overwritten.
  EXPECT_EQ(testing::TempDir::read(h.file("stats.json.broken")), "{ not json");
  EXPECT_EQ(h.seeds.calls, 1);
  // Of the two installed applications only Firefox has a seed, and an application without one gets
  // no entry.
  EXPECT_EQ(model.ranker().usage.size(), 1u);
  EXPECT_EQ(h.decode<Ranker>(kStatsFile), model.ranker());
}

TEST_F(AppModelStartupTest, StoredCountersPicksAndQuicklinksAreLoaded) {
  // The counters begin two days ago, so they cannot be mistaken for fresh ones, which would begin
  // at the current time.
  Insights insights = Insights::startingAt(h.clock.now() - 48h);
  insights.summons = 12;
  insights.recordActivation("app:firefox.desktop", "Firefox");
  h.store.writeStore(insights, kInsightsFile);
  QueryPicks picks;
  picks.nudge("fi", "app:org.gnome.Nautilus.desktop", 1);
  h.store.writeStore(picks, kPicksFile);
  const std::vector<Quicklink> links = {
      {"w", "Wikipedia", "https://en.wikipedia.org/wiki/{query}"}};
  h.store.writeStore(links, kQuicklinksFile);

  AppModel& model = h.startModel();

  EXPECT_EQ(model.insights(), insights);
  EXPECT_EQ(model.picks(), picks);
  EXPECT_EQ(model.quicklinks(), links);
  EXPECT_TRUE(h.log.contains(LogCategory::index, LogLevel::info, "Loaded 1 quicklinks"));
  // No history is stored here, so Firefox is seeded with 7 launches. The stored pick still puts
  // Files first.
  model.setQuery("fi");
  ASSERT_FALSE(model.results().empty());
  EXPECT_EQ(model.results().front().id(), "app:org.gnome.Nautilus.desktop");
}

TEST_F(AppModelStartupTest, RatesAreFetchedOnlyWhenOlderThanSixHoursOrAbsent) {
  struct Case {
    // An empty age stands for having no rates file at all.
    std::optional<std::chrono::hours> age;
    bool fetches;
  };
  // The limit itself still counts as fresh: rates exactly 6 hours old are kept, and 7 hours
  // triggers a download.
  for (const Case& c :
       {Case{5h, false}, Case{6h, false}, Case{7h, true}, Case{std::nullopt, true}}) {
    // Each case gets its own harness, so neither the files nor the recorded requests carry over.
    ModelHarness fresh;
    if (c.age)
      fresh.store.writeStore(CurrencyRates{fresh.clock.now() - *c.age, {{"EUR", 1}, {"USD", 1.1}}},
                             kRatesFile);
    AppModel& model = fresh.startModel();
    EXPECT_EQ(fresh.http.requests.size(), c.fetches ? 1u : 0u) << (c.age ? c.age->count() : -1);
    // Stale rates are loaded and used while their replacement is under way, so even the 7 hour
    // case holds a value.
    EXPECT_EQ(model.rates().has_value(), c.age.has_value());
  }
}

TEST_F(AppModelStartupTest, FetchedRatesReplaceTheHeldOnesAndAFailedFetchKeepsThem) {
  const CurrencyRates old{h.clock.now() - 7h, {{"EUR", 1}, {"USD", 1.1}}};
  h.store.writeStore(old, kRatesFile);
  AppModel& model = h.startModel();

  // An answer consists of an error, a status and a body. This one fails without a status, and the
  // old rates must survive it.
  h.http.answerAll({"no network", std::nullopt, ""});
  EXPECT_EQ(model.rates(), old);

  // The failed download left the rates stale, so both calls ask again. Neither is answered in
  // between, which leaves two requests waiting.
  h.refresher->refreshRatesIfStale();
  h.refresher->refreshRatesIfStale();
  ASSERT_EQ(h.http.pending.size(), 2u) << "each stale check starts its own download";
  h.http.answerAll(
      {std::nullopt, 200, "<Cube currency='USD' rate='1.2'/><Cube currency='JPY' rate='160'/>"});
  ASSERT_TRUE(model.rates().has_value());
  EXPECT_EQ(model.rates()->perEuro.at("USD"), 1.2);
  // The time of the fetch comes from the clock and not from the body. It is what the next
  // staleness check measures from.
  EXPECT_EQ(model.rates()->fetched, h.clock.now());
  EXPECT_EQ(h.decode<CurrencyRates>(kRatesFile)->perEuro, model.rates()->perEuro);

  h.refresher->refreshRatesIfStale();
  EXPECT_TRUE(h.http.pending.empty()) << "fresh rates are not fetched again";
}

// The row standing for a currency conversion while no rates are held: its second line follows the
// downloads, Return asks for another one, and the conversion takes its place when rates arrive.
TEST_F(AppModelStartupTest, AConversionWithoutRatesExplainsItselfUntilTheRatesArrive) {
  AppModel& model = h.startModel();
  ASSERT_EQ(h.http.pending.size(), 1u) << "the start asks for the missing rates";
  // Returns a default item when there are no rows. A fatal assertion cannot be used in a lambda
  // that returns a value, and calling front() on an empty list would be undefined.
  auto firstRow = [&model] {
    EXPECT_FALSE(model.results().empty());
    return model.results().empty() ? PaletteItem{} : model.results().front();
  };

  model.setQuery("12 usd in eur");
  EXPECT_EQ(firstRow(), PaletteItem{missingRatesRow(RatesDownload::underWay)});
  EXPECT_EQ(firstRow().kind(), PaletteItem::Kind::calculation);

  h.http.answerAll({"Connection refused", std::nullopt, ""});
  EXPECT_EQ(firstRow(), PaletteItem{missingRatesRow(RatesDownload::failed)})
      << "the open palette says the download failed";
  EXPECT_EQ(firstRow().subtitle().value_or(""), "Failed; Orvik retries at next open");

  // Return asks again at once, copies nothing and counts nothing.
  h.performer->perform(firstRow());
  // The request made at the start has been answered, so the one waiting here was sent by Return.
  EXPECT_EQ(h.http.pending.size(), 1u);
  EXPECT_TRUE(h.effects.list.empty());
  // The counters are saved with the first counted activation, so a missing file shows that this
  // one was not counted.
  EXPECT_FALSE(h.hasFile(kInsightsFile));
  EXPECT_EQ(firstRow(), PaletteItem{missingRatesRow(RatesDownload::underWay)});
  EXPECT_EQ(model.query(), "12 usd in eur");

  h.http.answerAll({std::nullopt, 200, "<Cube currency='USD' rate='1.2'/>"});
  // Rates are units per euro: 12 USD at 1.2 USD per euro is 12 / 1.2 = 10 EUR. The row changes
  // without the text being typed again.
  EXPECT_EQ(firstRow(), PaletteItem{(Calculation{"10 EUR", "10"})});
  EXPECT_TRUE(h.hasFile(kRatesFile));
}

TEST_F(AppModelStartupTest, OneFailedDownloadOfTwoLeavesTheOtherUnderWay) {
  AppModel& model = h.startModel();
  // The start has already asked once, so this makes a second download that runs beside the first.
  h.refresher->fetchRatesNow();
  ASSERT_EQ(h.http.pending.size(), 2u);
  model.setQuery("12 usd");
  // The callback is taken out of the list before it runs, so whatever it does to the list cannot
  // affect the callback itself.
  auto first = std::move(h.http.pending.front());
  h.http.pending.erase(h.http.pending.begin());
  first({"Connection refused", std::nullopt, ""});
  // One download is still open, so the row must not report failure yet. It does so only after the
  // last one has failed.
  EXPECT_EQ(model.results().front(), PaletteItem{missingRatesRow(RatesDownload::underWay)});
  h.http.answerAll({"Connection refused", std::nullopt, ""});
  EXPECT_EQ(model.results().front(), PaletteItem{missingRatesRow(RatesDownload::failed)});
}

TEST_F(AppModelStartupTest, APaletteThatOnlyAnswersSaysTheRatesWereNotDownloaded) {
  AppModel& model = h.makeModel();
  // Loading reads the stored files without starting anything that downloads, so the row says the
  // rates were never tried.
  h.root->load();
  model.setQuery("12 usd in eur");
  ASSERT_FALSE(model.results().empty());
  const PaletteItem& row = model.results().front();
  EXPECT_EQ(row, PaletteItem{missingRatesRow(RatesDownload::notTried)});
  EXPECT_EQ(row.title(), "Exchange rates not downloaded yet");
  EXPECT_EQ(row.id(), "calc");
  h.performer->perform(row);
  // Return has nobody to ask here, and the attempt ends in a log line instead of a request.
  EXPECT_TRUE(h.log.contains(LogCategory::store, LogLevel::error,
                             "Nothing here downloads the exchange rates"));
}

TEST_F(AppModelStartupTest, ADownloadFinishingAfterTheModelIsGoneChangesNothing) {
  h.startModel();
  ASSERT_EQ(h.http.pending.size(), 1u);
  // The request is still open when the model goes, so its completion must not reach into the model
  // when it is answered.
  h.dropModel();
  h.http.answerAll({std::nullopt, 200, "<Cube currency='USD' rate='1.2'/>"});
  EXPECT_TRUE(h.hasFile(kRatesFile)) << "the download itself still saves what it fetched";
}

TEST_F(AppModelStartupTest, IconsOfEveryAppAreWarmedAndTimed) {
  h.startModel();
  // Starting does not wait for the icons. They are fetched as the queue runs, in the order of the
  // list.
  h.queue.advance(100ms);
  EXPECT_EQ(h.iconProvider.asked, (std::vector<std::string>{kFiles.path, kFirefox.path}));
  EXPECT_TRUE(h.log.contains(LogCategory::index, LogLevel::info, "Warmed 2 app icons in 2 ms"));
}

// Re-indexing: a scan on the worker, applied on the main queue only when the list changed.
class ReindexTest : public AppModelStartupTest {
 protected:
  // Runs after the base constructor, so the installed list is already in place. The first scan and
  // its icons are finished and forgotten here, and what a test sees afterwards belongs to its own
  // change.
  ReindexTest() {
    h.scanTime = 0ms;
    h.startModel();
    h.queue.advance(100ms);
    h.log.clear();
    h.iconProvider.asked.clear();
  }

  // As the watcher does: the change handler posts the re-index, whose scan takes `scanTime`.
  void changeFolders(std::vector<AppEntry> installed) {
    h.installed = std::move(installed);
    h.scanTime = 40ms;
    h.watch.fireLatest();
    h.queue.runUntilIdle();
    // One folder change leads to exactly one scan. It is on the worker only after the queue has
    // run the posted re-index, and its result needs the queue once more, hence the advance below.
    EXPECT_EQ(h.background.runAll(), 1);
    h.queue.advance(100ms);
  }

  std::vector<std::string> reindexLines() const {
    std::vector<std::string> out;
    for (const auto& message : h.log.messages())
      if (message.starts_with("Re-indexed")) out.push_back(message);
    return out;
  }
};

TEST_F(ReindexTest, ReplacesTheListOnlyWhenItChangedAndCountsAddedAndGone) {
  AppEntry renamedFiles = kFiles;
  renamedFiles.name = "Files (Nautilus)";
  // The match text is derived from the name, so it must be folded again or the entry would still
  // be found by its old name.
  renamedFiles.match = FuzzyText::fold(renamedFiles.name);
  struct Case {
    std::string what;
    std::vector<AppEntry> installed;
    std::vector<std::string> logged;
    std::vector<std::string> iconsAsked;
  };
  // The cases build on each other, as each list is compared with the one the previous case left.
  // Replacing Firefox with Terminal is one added and one gone. The renamed Files is the same
  // application, so it counts as neither, yet the list is replaced and the line is logged.
  const Case cases[] = {
      {"identical", {kFiles, kFirefox}, {}, {}},
      {"one added, one gone",
       {kFiles, kTerminal},
       {"Re-indexed 2 apps in 40 ms, 1 added, 1 gone"},
       {kTerminal.path}},
      {"renamed in place",
       {renamedFiles, kTerminal},
       {"Re-indexed 2 apps in 40 ms, 0 added, 0 gone"},
       {}},
  };
  for (const auto& c : cases) {
    h.log.clear();
    h.iconProvider.asked.clear();
    changeFolders(c.installed);
    EXPECT_EQ(h.model->apps(), c.installed) << c.what;
    EXPECT_EQ(reindexLines(), c.logged) << c.what;
    EXPECT_EQ(h.iconProvider.asked, c.iconsAsked) << c.what << ": only new icons are fetched";
  }
}

TEST_F(ReindexTest, TheHighlightedRowKeepsItsHighlight) {
  AppModel& model = *h.model;
  model.setQuery("f");
  ASSERT_GE(model.results().size(), 2u);
  model.moveSelection(1);
  // Kept as a value, because the row will sit at another index after the re-index.
  const auto highlighted = model.selectedItem();

  // The short name "Fa" enters above the highlighted row and pushes it down.
  changeFolders({installedApp("Fa", "fa.desktop"), kFiles, kFirefox});

  ASSERT_EQ(model.apps().size(), 3u);
  EXPECT_EQ(model.selectedItem(), highlighted);
  EXPECT_NE(model.selection(), 1) << "the row moved and the highlight followed it";
}

// The model goes away with work at both stages: a re-index posted to the main queue and a scan
// handed to the worker.
TEST_F(ReindexTest, AReindexAfterTheModelIsGoneDoesNothing) {
  h.installed = {kTerminal};
  h.watch.fireLatest();    // posted before the model goes
  h.refresher->reindex();  // scanning when it goes
  h.dropModel();
  // The queue is run on both sides of the worker, so the posted re-index and the result of the
  // scan each get their chance to do harm.
  h.queue.runUntilIdle();
  h.background.runAll();
  h.queue.runUntilIdle();
  EXPECT_TRUE(reindexLines().empty());
}

}  // namespace
}  // namespace orvik
