/*
 * Tests the model by itself, built directly on fakes, from typed text to the rows, the highlight
 * and the notices sent to observers. A text first yields head rows, a calculation and then
 * quicklinks matched by alias, and below them ranked rows ordered by pick offset, then by match
 * score plus launch boost, then by title. Tests that change data or settings under a standing text
 * call refreshResults before reading the rows. The last test compares the ranking with a plain
 * stable sort of every match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "palette/AppModel.h"
#include "palette/QueryText.h"
#include "palette/WindowCommandRows.h"
#include "stores/FolderTables.h"
#include "support/FakeAppearance.h"
#include "support/FakeClock.h"
#include "support/FakeScreens.h"
#include "support/MemoryDefaults.h"
#include "text/TitleOrder.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::FakeAppearance;
using testing::FakeClock;
using testing::FakeScreens;
using testing::MemoryDefaults;

// Without an ID of its own the entry gets one made from its name, so app("Safari") has the history
// key "org.example.Safari" and the row id "app:org.example.Safari". Tests rely on both forms. The
// match text must be folded from the name, as scoring reads only that.
AppEntry app(const std::string& name, std::string desktopFileID = {}) {
  if (desktopFileID.empty()) desktopFileID = "org.example." + name;
  return {"/usr/share/applications/" + desktopFileID + ".desktop", name, desktopFileID,
          FuzzyText::fold(name)};
}

// Two links share the alias "gh" and only one of them has a slot, which is what the alias rules
// turn on.
const std::vector<Quicklink> kExampleLinks = {
    {"gh", "GitHub", "https://github.com"},
    {"gh", "GitHub search", "https://github.com/search?q={query}"},
    {"mdn", "MDN", "https://developer.mozilla.org/en-US/search?q={query}"},
};

class AppModelTest : public ::testing::Test {
 protected:
  AppModelTest() {
    // The calculator handed over here looks up the calculate member at each call, so a test can
    // install or replace it after the model exists. Every text it is asked about is recorded,
    // whether or not there is an answer.
    model = std::make_unique<AppModel>(
        AppModel::Services{clock, defaults, screens, appearance},
        [this](std::string_view text, const std::optional<CurrencyRates>& rates) {
          calculatorInputs.emplace_back(text);
          return calculate ? calculate(text, rates) : std::nullopt;
        },
        folders);
    // Fields are recorded in the order they are announced, so tests can check the order as well as
    // the number of notices.
    model->addObserver([this](ModelField field) { changes.push_back(field); });
  }

  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const auto& row : model->results())
      out.push_back(row.title());
    return out;
  }

  // Ids tell apart rows that show the same title.
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    for (const auto& row : model->results())
      out.push_back(row.id());
    return out;
  }

  // Replaces the whole entry for the key: count launches, the last one `ago` before the current
  // time. A negative value puts that launch in the future.
  void launched(const std::string& rankKey, std::int64_t count, std::chrono::seconds ago = 0s) {
    Ranker ranker = model->ranker();
    ranker.usage[rankKey] = {count, clock.now() - ago};
    model->setRanker(ranker);
  }

  // Sets the offset directly instead of nudging step by step. The query is used as the key
  // unchanged, so it must already be trimmed and in lower case.
  void pick(const std::string& query, const std::string& id, std::int64_t offset) {
    QueryPicks picks = model->picks();
    picks.picks[query][id] = offset;
    model->setPicks(picks);
  }

  // Types `text` after clearing the field, as a fresh summon would.
  void type(const std::string& text) {
    model->setQuery("");
    model->setQuery(text);
  }

  // These are declared ahead of the model that uses them, so they are destroyed after it.
  FakeClock clock;
  MemoryDefaults defaults;
  FakeScreens screens;
  FakeAppearance appearance;
  // Empty by default, in which case no text is a calculation.
  std::function<std::optional<Calculation>(std::string_view, const std::optional<CurrencyRates>&)>
      calculate;
  std::vector<std::string> calculatorInputs;
  // The table is built for a made-up home directory, so folder rows do not depend on the machine
  // running the test.
  const SpecialFolderTable folders =
      buildSpecialFolderTable("/home/tester", "/home/tester/.local/share", "");
  std::unique_ptr<AppModel> model;
  std::vector<ModelField> changes;
};

TEST_F(AppModelTest, BlankTextConsultsNothing) {
  model->setApps({app("Safari")});
  // The last text ends in a no-break space, which has to count as blank like the tab and the
  // ordinary space.
  for (const char* text : {"", "   ", "\t \u00a0"}) {
    type(text);
    EXPECT_TRUE(model->results().empty()) << text;
    EXPECT_FALSE(model->showsEmptyState()) << text;
    EXPECT_EQ(model->selection(), 0);
  }
  // Blank text returns before the calculator is asked, not merely without showing its answer.
  EXPECT_TRUE(calculatorInputs.empty());
}

TEST_F(AppModelTest, EmptyStateOnlyWhenTypedTextFindsNothing) {
  model->setApps({app("Safari")});
  // No row and a text that is not blank: both are needed for the empty state. Clearing the text
  // below also leaves no rows, but does not show it.
  model->setQuery("zzqx");
  EXPECT_TRUE(model->results().empty());
  EXPECT_TRUE(model->showsEmptyState());
  model->setQuery("saf");
  EXPECT_EQ(titles(), std::vector<std::string>{"Safari"});
  EXPECT_FALSE(model->showsEmptyState());
  model->clearQuery();
  EXPECT_FALSE(model->showsEmptyState());
  EXPECT_TRUE(model->results().empty());
}

TEST_F(AppModelTest, CalculationComesFirstWithTheTrimmedTextAndRates) {
  // The application matches the same text, so the test also shows that a calculation stands above
  // a ranked row.
  model->setApps({app("2+2 Solver")});
  CurrencyRates rates{clock.now(), {{"USD", 1.1}}};
  model->setRates(rates);
  std::optional<CurrencyRates> seenRates;
  // Answers the exact text "2+2" only, so an untrimmed text would give no calculation row.
  calculate = [&](std::string_view text,
                  const std::optional<CurrencyRates>& given) -> std::optional<Calculation> {
    seenRates = given;
    if (text == "2+2") return Calculation{"2+2 = 4", "4"};
    return std::nullopt;
  };
  model->setQuery(" 2+2\t");
  EXPECT_EQ(calculatorInputs.back(), "2+2");
  EXPECT_EQ(seenRates, rates);
  ASSERT_EQ(titles(), (std::vector<std::string>{"2+2 = 4", "2+2 Solver"}));
  EXPECT_EQ(model->results()[0].kind(), PaletteItem::Kind::calculation);
}

TEST_F(AppModelTest, WithoutACalculatorNoTextIsACalculation) {
  // Built without the optional calculator and folder table. The model must cope with having no
  // calculator to call.
  AppModel plain({clock, defaults, screens, appearance});
  plain.setApps({app("Calculator")});
  plain.setQuery("1+1");
  EXPECT_TRUE(plain.results().empty());
}

TEST_F(AppModelTest, QuicklinkAliasRules) {
  model->setQuicklinks(kExampleLinks);
  // With "gh maps" the text splits at the first space into the alias "gh" and the query "maps".
  // GitHub has no slot to put it in and drops out, leaving GitHub search. Typed alone, "gh" fits
  // both, each with an empty query. Further spaces after the alias are dropped, so "gh  maps news
  // " gives "maps news".
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> hits;  // name, query
  } cases[] = {
      {"gh", {{"GitHub", ""}, {"GitHub search", ""}}},
      {"gh ", {{"GitHub", ""}, {"GitHub search", ""}}},  // trailing space trimmed away
      {"gh maps", {{"GitHub search", "maps"}}},
      {"GH maps", {{"GitHub search", "maps"}}},
      {"gh  maps news ", {{"GitHub search", "maps news"}}},
      {"ghx", {}},
      {"gh\tmaps", {}},  // only a space splits
      {"mdn flexbox", {{"MDN", "flexbox"}}},
      {"g", {}},  // the whole alias, not a prefix
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    type(c.text);
    // quicklinkHits is given trimmed text, as the caller is the one to trim it. The same text goes
    // through setQuery untrimmed, which must lead to the same rows.
    const auto rows = model->quicklinkHits(trimmed(c.text));
    std::vector<std::pair<std::string, std::string>> hits;
    for (const auto& row : rows) {
      const auto& hit = std::get<QuicklinkHit>(row.payload);
      hits.emplace_back(hit.link.name, hit.query);
    }
    EXPECT_EQ(hits, c.hits);
    // They head the rows, in list order.
    ASSERT_GE(model->results().size(), rows.size());
    // The fixture has no calculator set here, so the first quicklink is also the first row.
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), model->results().begin()));
  }
}

TEST_F(AppModelTest, HeadRowsStayOnTopAndAreListedOnce) {
  model->setQuicklinks(
      {{"gh", "gh tools", "https://github.com"}, {"maps", "Maps", "https://maps.example.org"}});
  model->setApps({app("gh"), app("Maps")});
  // The application gets a large pick and enough launches to reach the boost cap, and still stays
  // below the link. Picks and history order only the ranked rows.
  pick("gh", "app:org.example.gh", 5);
  launched("org.example.gh", 40);
  model->setQuery("gh");
  // The link matched by alias is not repeated among the ranked rows by name.
  EXPECT_EQ(ids(), (std::vector<std::string>{"link:gh|https://github.com", "app:org.example.gh"}));

  // A link without a slot, typed by alias and more words, is no head row; its name can still
  // match the whole text.
  model->setQuery("maps x");
  EXPECT_TRUE(model->results().empty());
  model->setQuicklinks({{"m", "m x", "https://mx.example.org"}});
  model->setQuery("m x");
  EXPECT_EQ(ids(), std::vector<std::string>{"link:m|https://mx.example.org"});
  // The link was found by its name "m x" and not by alias and query, so no part of the text is
  // passed on as a query.
  EXPECT_EQ(std::get<QuicklinkHit>(model->results()[0].payload).query, "");
}

TEST_F(AppModelTest, KeepsFiftyRowsHeadRowsIncluded) {
  std::vector<AppEntry> apps;
  // With 70 matches there are 20 more than the limit.
  for (int i = 0; i < 70; ++i)
    apps.push_back(app("Zeta " + std::to_string(i)));
  model->setApps(apps);
  model->setQuery("zeta");
  EXPECT_EQ(model->results().size(), AppModel::kMaxRows);
  EXPECT_EQ(model->results().front().title(), "Zeta 0");

  calculate = [](std::string_view, const std::optional<CurrencyRates>&) {
    return std::optional<Calculation>(Calculation{"zeta", "0"});
  };
  model->setQuicklinks({{"zeta", "Zeta docs", "https://zeta.example.org/{query}"}});
  model->refreshResults(true);
  ASSERT_EQ(model->results().size(), AppModel::kMaxRows);
  EXPECT_EQ(model->results()[0].kind(), PaletteItem::Kind::calculation);
  EXPECT_EQ(model->results()[1].kind(), PaletteItem::Kind::quicklink);
  // The two head rows count towards the 50, leaving room for 48 ranked rows, "Zeta 0" to "Zeta
  // 47". The last of them is at index 49.
  EXPECT_EQ(model->results()[49].title(), "Zeta 47");
}

TEST_F(AppModelTest, LaunchBoostDecaysAndIsCapped) {
  // The boost is count times weight, halved for a launch ten days old and limited to 10. Ten
  // launches at the default weight of 0.5 give 5, and 40 would give 20 but stop at 10. After
  // 864000 seconds, which is ten days, the 5 becomes 2.5. One launch ten days ahead doubles from
  // 0.5 to 1. The limit works upwards only, so a weight of -1 takes 40 launches to -40.
  struct Case {
    const char* name;
    std::int64_t count;
    std::chrono::seconds ago;
    std::optional<std::string> weight;
    double boost;
  } cases[] = {
      {"ten launches just now", 10, 0s, std::nullopt, 5.0},
      {"forty launches hit the cap", 40, 0s, std::nullopt, 10.0},
      {"ten launches ten days ago", 10, 864000s, std::nullopt, 2.5},
      {"full weight", 4, 0s, "1", 4.0},
      {"weight as text that is no number", 10, 0s, "lots", 0.0},
      {"a negative weight is not capped", 40, 0s, "-1", -40.0},
      {"a launch in the future weighs more", 1, -864000s, std::nullopt, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.weight) {
      defaults.setString("frecencyWeight", *c.weight);
    } else {
      // Removing the setting brings back the default weight, so a weight set by an earlier case
      // does not leak into the next.
      defaults.remove("frecencyWeight");
    }
    launched("key", c.count, c.ago);
    EXPECT_DOUBLE_EQ(model->launchBoost("key", clock.now(), frecencyWeight(defaults)), c.boost);
  }
  EXPECT_EQ(model->launchBoost("never launched", clock.now(), 0.5), 0.0);
}

TEST_F(AppModelTest, LaunchHistoryLiftsRowsThatTieOnTheMatch) {
  // Both names have five letters and match "qui" at the same place, so their match scores are
  // equal.
  model->setApps({app("Quilt"), app("Quill")});
  model->setQuery("qui");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Quill", "Quilt"}));  // titles decide a tie

  // A single launch a month ago adds very little, but any positive boost decides between equal
  // scores.
  launched("org.example.Quilt", 1, 30 * 24h);
  model->refreshResults(true);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Quilt", "Quill"}));

  // The weight is read at every computation.
  defaults.setString("frecencyWeight", "0");
  model->refreshResults(true);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Quill", "Quilt"}));
}

TEST_F(AppModelTest, FoldersAndQuicklinksByNameAreBoostedByTheirKeys) {
  model->setApps({app("Downloader", "org.example.dl")});
  model->setQuicklinks({{"dw", "Downloads page", "https://example.org/downloads"}});
  model->setQuery("download");
  // All three names start with the text, and the score favours the shorter one: "Downloads" before
  // "Downloader" and "Downloads page".
  EXPECT_EQ(titles()[0], "Downloads");  // shortest of the three matches

  // A quicklink's history key is its alias and URL joined by a bar. Five launches at the default
  // weight add 2.5, enough to pass the two shorter names.
  launched("dw|https://example.org/downloads", 5);
  model->refreshResults(false);
  EXPECT_EQ(titles()[0], "Downloads page");
  EXPECT_EQ(model->results()[0].subtitle(), "https://example.org/downloads");

  // Forty launches reach the limit of 10 and overtake the 2.5 of the quicklink.
  launched("folder:downloads", 40);
  model->refreshResults(false);
  EXPECT_EQ(titles()[0], "Downloads");
  EXPECT_EQ(model->results()[0].subtitle(), "~/Downloads");
}

TEST_F(AppModelTest, CommandsAndAppearanceAreOfferedOnlyWhenEnabled) {
  // The predicate says whether windows can be moved. It is always true here, so only the setting
  // decides whether the commands are offered.
  model->addRowSource(std::make_unique<WindowCommandRows>(defaults, [] { return true; }));
  model->setApps({app("Center Window", "org.example.cw")});
  model->setQuery("center window");
  EXPECT_EQ(ids(), std::vector<std::string>{"app:org.example.cw"});

  defaults.setBool("windowActionsEnabled", true);
  // History is planted under both the command's id and its title, and neither may lift the
  // command. The application's own key, "org.example.cw", has no launches, so both rows stay
  // without a boost.
  launched("cmd:center", 40);
  launched("Center Window", 40);
  model->refreshResults(false);
  // Same score and title: the application comes first by source order, as the command gains no
  // boost from any history.
  EXPECT_EQ(ids(), (std::vector<std::string>{"app:org.example.cw", "cmd:center"}));

  model->setQuery("mode");
  EXPECT_TRUE(model->results().empty());
  defaults.setBool("appearanceSwitchingEnabled", true);
  // Only the switch away from the current appearance is offered. While the desktop is dark, the
  // row is titled "Switch to Light Mode", which "dark" does not match.
  appearance.setDark(true);
  model->setQuery("dark");
  EXPECT_TRUE(model->results().empty());
  model->setQuery("light");
  EXPECT_EQ(titles(), std::vector<std::string>{"Switch to Light Mode"});
  appearance.setDark(false);
  model->setQuery("switch to");
  EXPECT_EQ(titles(), std::vector<std::string>{"Switch to Dark Mode"});

  // A text neither row could match leaves the desktop unasked.
  const int reads = appearance.reads();
  model->setQuery("center window");
  EXPECT_EQ(appearance.reads(), reads);
  model->setQuery("dark");
  EXPECT_GT(appearance.reads(), reads);
}

TEST_F(AppModelTest, PicksLiftOrSinkRowsForTheirExactText) {
  model->setApps({app("Safari"), app("Sablier"), app("Music Sa")});
  model->setQuery("sa");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Safari", "Sablier", "Music Sa"}));

  // Offsets come before scores. With 1 for "Music Sa", nothing for "Sablier" and -1 for "Safari",
  // the rows follow the offsets, the reverse of the order by score.
  pick("sa", "app:org.example.Music Sa", 1);
  pick("sa", "app:org.example.Safari", -1);
  model->refreshResults(false);
  EXPECT_EQ(titles(), (std::vector<std::string>{"Music Sa", "Sablier", "Safari"}));

  // The pick query is the trimmed, lower-cased text; another text is not affected.
  model->setQuery("  SA ");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Music Sa", "Sablier", "Safari"}));
  // The picks were made for "sa" and do not apply to the longer text "saf".
  model->setQuery("saf");
  EXPECT_EQ(titles(), std::vector<std::string>{"Safari"});
}

TEST_F(AppModelTest, TitlesBreakTiesLikeAFileBrowser) {
  // Equal lengths and match positions, so equal scores.
  model->setApps({app("Item 10", "a"), app("Item 2b", "b"), app("XBravo", "c"), app("xAlpha", "d"),
                  app("Item 10", "e")});
  model->setQuery("item");
  EXPECT_EQ(ids(), (std::vector<std::string>{"app:b", "app:a", "app:e"}));
  model->setQuery("x");
  EXPECT_EQ(titles(), (std::vector<std::string>{"xAlpha", "XBravo"}));
}

TEST_F(AppModelTest, SelectionMovesWithinTheRows) {
  std::vector<AppEntry> apps;
  for (int i = 0; i < 5; ++i)
    apps.push_back(app("Qapp " + std::to_string(i)));
  model->setApps(apps);
  model->setQuery("qapp");
  ASSERT_EQ(model->results().size(), 5u);

  // The steps run one after another, each from where the last one ended. Single moves wrap around:
  // -12 from row 0 of 5 lands on -12 + 15 = 3. Page moves stop at the ends instead, so a page down
  // from 3 stops at 4.
  struct Step {
    const char* name;
    std::function<void()> move;
    std::int64_t selection;
  } steps[] = {
      {"up from the first wraps", [&] { model->moveSelection(-1); }, 4},
      {"down from the last wraps", [&] { model->moveSelection(1); }, 0},
      {"large deltas wrap too", [&] { model->moveSelection(-12); }, 3},
      {"a page down stops at the end", [&] { model->pageSelection(1); }, 4},
      {"a page up stops at the start", [&] { model->pageSelection(-1); }, 0},
      {"last", [&] { model->selectLast(); }, 4},
      {"first", [&] { model->selectFirst(); }, 0},
  };
  for (const auto& step : steps) {
    step.move();
    EXPECT_EQ(model->selection(), step.selection) << step.name;
  }
  model->moveSelection(3);
  model->pageSelection(-1);
  EXPECT_EQ(model->selection(), 0);
  model->moveSelection(3);
  EXPECT_EQ(model->selectedItem()->title(), "Qapp 3");

  // Typing puts the highlight back on the first row.
  model->setQuery("qapp ");
  EXPECT_EQ(model->selection(), 0);

  model->setQuery("nothing at all");
  changes.clear();
  // Without rows there is nothing to move to. The calls must neither announce a change nor divide
  // by the number of rows when wrapping.
  model->moveSelection(1);
  model->pageSelection(1);
  model->selectLast();
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(model->selectedItem(), std::nullopt);
}

TEST_F(AppModelTest, HighlightFollowsItsRowAcrossRefreshes) {
  model->setApps({app("Terminal"), app("Termius")});
  model->setQuery("term");
  model->selectLast();
  const auto highlighted = model->selectedItem();

  // A re-index that adds a better match moves the row; the highlight goes with it.
  model->setApps({app("Term"), app("Terminal"), app("Termius")});
  // The highlighted row is looked up again in the new list. "Term" comes in at the top and
  // "Termius" moves from index 1 to 2.
  model->refreshResults(true);
  EXPECT_EQ(model->selectedItem(), highlighted);
  EXPECT_EQ(model->selection(), 2);

  // When it is gone, the old index is clamped into range.
  model->setApps({app("Term")});
  // The old index 2 lies outside the single remaining row and is brought down to 0, so
  // selectedItem stays valid.
  model->refreshResults(true);
  EXPECT_EQ(model->selection(), 0);
  EXPECT_EQ(model->selectedItem()->title(), "Term");
}

TEST_F(AppModelTest, SelectionTracksRowsByFullEquality) {
  model->setQuicklinks(kExampleLinks);
  model->setQuery("gh maps");
  // The link without a slot drops out, which leaves the search link with the query "maps".
  ASSERT_EQ(model->results().size(), 1u);
  // Same id, other query: not the highlighted row.
  EXPECT_NE(*model->selectedItem(), (PaletteItem{QuicklinkHit{kExampleLinks[1], "news"}}));
}

TEST_F(AppModelTest, RestingPointerDoesNotStealTheHighlight) {
  std::vector<AppEntry> apps;
  for (int i = 0; i < 5; ++i)
    apps.push_back(app("Qapp " + std::to_string(i)));
  model->setApps(apps);
  // The pointer position at the time of typing becomes the anchor. Rows that appear under a
  // pointer nobody moved must not take the highlight.
  screens.setMouseLocation({200, 300});
  model->setQuery("qapp");
  EXPECT_EQ(model->pointerAnchor(), (Point{200, 300}));

  // The distance has to exceed 3 points. From (200, 300) to (202.5, 302.5) it is the square root
  // of 12.5, about 3.54, so that move counts and sets a new anchor.
  screens.setMouseLocation({203, 300});  // exactly 3 points: still resting
  model->hover(3);
  EXPECT_EQ(model->selection(), 0);
  screens.setMouseLocation({202.5, 302.5});  // about 3.5 points
  model->hover(3);
  EXPECT_EQ(model->selection(), 3);
  EXPECT_EQ(model->pointerAnchor(), (Point{202.5, 302.5}));

  // Keys re-anchor the pointer where it is, so hovering again needs another real move.
  model->moveSelection(1);
  model->hover(1);
  EXPECT_EQ(model->selection(), 4);
  screens.setMouseLocation({202.5, 310});
  model->hover(1);
  EXPECT_EQ(model->selection(), 1);
}

TEST_F(AppModelTest, NotifiesOnlyRealChanges) {
  model->setApps({app("Safari")});
  changes.clear();
  // Each of these calls sets what the model already holds, so observers hear nothing and need not
  // redraw.
  model->setApps({app("Safari")});
  model->setQuicklinks({});
  model->setQuery("");
  model->refreshResults(true);
  EXPECT_TRUE(changes.empty());

  model->setQuery("saf");
  // The text is announced before the rows computed from it.
  EXPECT_EQ(changes, (std::vector<ModelField>{ModelField::typed, ModelField::results}));
  changes.clear();
  model->setQuery("safa");  // same rows
  EXPECT_EQ(changes, std::vector<ModelField>{ModelField::typed});
  changes.clear();
  // The rows go from one to none, so both the results and the empty state change, and each is
  // announced once.
  model->setQuery("zzz");
  EXPECT_EQ(changes, (std::vector<ModelField>{ModelField::typed, ModelField::results,
                                              ModelField::showsEmptyState}));
}

TEST_F(AppModelTest, SummonCountsAndMovesFocus) {
  const auto since = model->insights().since;
  EXPECT_EQ(since, clock.now());
  model->noteSummoned();
  model->noteSummoned();
  EXPECT_EQ(model->focusToken(), 2);
  EXPECT_EQ(model->insights().summons, 2);
  // Summons raise the counter but leave the start of the counting period alone.
  EXPECT_EQ(model->insights().since, since);
}

TEST_F(AppModelTest, ClearQueryResetsTextAndHighlight) {
  model->setApps({app("Qa"), app("Qb")});
  model->setQuery("q");
  model->selectLast();
  screens.setMouseLocation({1, 2});
  model->clearQuery();
  EXPECT_EQ(model->query(), "");
  EXPECT_EQ(model->selection(), 0);
  EXPECT_TRUE(model->results().empty());
  // Clearing also takes the pointer's current position as the anchor, so a pointer that moved
  // beforehand does not count as moving after the next text.
  EXPECT_EQ(model->pointerAnchor(), (Point{1, 2}));
}

// The ranked rows must be exactly the head of one stable sort of every match, however the model
// gets there (prepared tables, character signatures, partial selection, cached title keys).
TEST_F(AppModelTest, RankingEqualsAStableSortOfEveryMatch) {
  // A fixed seed gives the same names on every run, so a failure can be repeated.
  std::mt19937 random(11);
  // The parts mix upper and lower case, numbers, a hyphen, Cyrillic, a precomposed umlaut and one
  // written as a letter plus a combining mark. Several share their first letters, which produces
  // many close scores and ties.
  const std::vector<std::string> parts = {"zeta", "Zulu",   "\u00e4rzte", "\u0436\u0443\u043a",
                                          "z2",   "z10",    "Z 3",        "za-z",
                                          "zz",   "\u00c4", "zo\u0308",   "Zebra"};
  std::vector<AppEntry> apps;
  for (int i = 0; i < 400; ++i) {
    std::string name;
    for (int k = 1 + random() % 3; k > 0; --k) {
      if (!name.empty()) name += ' ';
      name += parts[random() % parts.size()];
    }
    // Entries 390 to 399 reuse the IDs id0 to id9, so two rows can share one history key and one
    // pick and must still both be listed in order.
    apps.push_back(app(name, "id" + std::to_string(i % 390)));  // a few shared desktop-file IDs
  }
  model->setApps(apps);
  // Every seventh ID gets between 1 and 30 launches, the last of them i hours ago, so boosts
  // differ in both size and age.
  for (int i = 0; i < 390; i += 7)
    launched("id" + std::to_string(i), 1 + i % 30, i * 3600s);
  // id5 belongs to entries 5 and 395, so this pick lifts two rows at once.
  pick("z", "app:id5", 2);
  pick("z", "app:id17", -1);

  TitleOrder order;
  // The reference result: it scores every application with no shortcuts, sorts them all and only
  // then cuts the list. The clock stands still, so both sides compute the same boosts.
  auto expectedFor = [&](const std::string& query) {
    const auto folded = FuzzyText::fold(trimmed(query));
    struct Row {
      std::int64_t offset;
      double score;
      std::size_t index;
    };
    std::vector<Row> rows;
    for (std::size_t i = 0; i < apps.size(); ++i) {
      auto score = fuzzyScore(apps[i].match, folded);
      // Only an empty result means no match. A score of 0 or below is still a match and stays in.
      if (!score) continue;
      *score += model->launchBoost(apps[i].desktopFileID, clock.now(), 0.5);
      // The picks are stored for "z" alone. They also apply to "Z" and to "z" with a trailing
      // space, as pickQuery brings those to the same key.
      rows.push_back({pickOffset(model->picks(), pickQuery(query), "app:" + apps[i].desktopFileID),
                      *score, i});
    }
    // Rows equal in offset, score and title keep the order of the application list, which is why
    // the sort has to be stable.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      if (a.offset != b.offset) return a.offset > b.offset;
      if (a.score != b.score) return a.score > b.score;
      return order.compare(apps[a.index].name, apps[b.index].name) < 0;
    });
    // Cutting must come after sorting, or a strong match late in the list would be lost.
    if (rows.size() > AppModel::kMaxRows) rows.resize(AppModel::kMaxRows);
    std::vector<PaletteItem> expected;
    for (const auto& row : rows)
      expected.push_back({apps[row.index]});
    return expected;
  };

  // Typed one byte at a time, then erased again, as the remembered matches of each keystroke
  // feed the next.
  for (std::string query : {"z", "zu", "\u00e4", "z 3", "\u0436", "zz z", "zo\u0308", "Z"}) {
    std::vector<std::string> texts;
    for (std::size_t length = 1; length <= query.size(); ++length)
      texts.push_back(query.substr(0, length));
    // For "zu" the texts are "z", "zu", "z". For a single byte the loop starts at 0 and does not
    // run, so the unsigned length never goes below zero.
    for (std::size_t length = query.size() - 1; length >= 1; --length)
      texts.push_back(query.substr(0, length));
    for (const auto& text : texts) {
      // Printed with escapes, so a text cut inside a character stays readable in a failure
      // message.
      SCOPED_TRACE(::testing::PrintToString(text));
      model->setQuery(text);
      EXPECT_EQ(model->results(), expectedFor(text));
    }
  }
}

}  // namespace
}  // namespace orvik
