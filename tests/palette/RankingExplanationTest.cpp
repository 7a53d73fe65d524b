/*
 * Checks that the explanation AppModel keeps beside its results really accounts for the order
 * shown. The fixture builds one model over fake services, and setUp loads a Home into it. A test
 * then turns explaining on, sets a query and reads results() and explanation().rows side by side,
 * since the same index means the same row in both. The first test recomputes the order for every
 * home and text; the others pin down exact parts for chosen queries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <tuple>

#include "palette/AppModel.h"
#include "palette/FallbackRows.h"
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

// The id is built from the name so that history and pins can spell it out: "Item 2" gets
// "org.example.Item 2". Entries of the same name therefore share an id, as the two "Item 10" do.
AppEntry app(const std::string& name) {
  const std::string id = "org.example." + name;
  return {"/usr/share/applications/" + id + ".desktop", name, id, FuzzyText::fold(name)};
}

// Adds up a score from its rule counts alone, without looking at the stored score, so that the two
// can be compared. Penalties are counted and added like any other rule.
double sumOfRules(const MatchExplanation& fuzzy) {
  double sum = 0.0;
  for (std::size_t i = 0; i < kScoreRuleCount; ++i)
    sum += static_cast<double>(fuzzy.counts[i]) * pointsOf(static_cast<ScoreRule>(i));
  return sum;
}

// What a user's setup holds: applications, launch history (by rank key, launches, how long
// ago), pins (text, row id, offset), quicklinks and the texts typed into it.
struct Home {
  const char* name;
  // The order matters: an application's index here is the position its explanation reports.
  std::vector<std::string> apps;
  // The keys differ from row ids: an application goes by its bare id, a quicklink by keyword, a
  // bar and its address, a folder by "folder:" and its name.
  std::vector<std::tuple<std::string, std::int64_t, std::chrono::seconds>> history;
  // A positive offset lifts the row above unpinned ones, a negative one sinks it below them. The
  // text is stored trimmed and in lower case, the form pickQuery gives.
  std::vector<std::tuple<std::string, std::string, std::int64_t>> pins;
  std::vector<Quicklink> quicklinks;
  std::vector<std::string> texts;
};

// Later tests pick homes by index, so their order must stay. The first home has two applications
// called "Item 10", which tie on pin, score and title and so test the last keys of the sort. Its
// text "  CAL " must find the pins kept under "cal".
const Home kHomes[] = {
    {"history and a pin",
     {"Calendar", "Calculator", "Visual Studio Code", "Item 10", "Item 2", "Item 10"},
     {{"org.example.Calculator", 7, 17 * 24h}, {"org.example.Item 2", 40, 0s}},
     {{"item", "app:org.example.Item 10", 1}, {"cal", "app:org.example.Calendar", -1}},
     {},
     {"cal", "item", "vsc", "i", "  CAL "}},
    {"quicklinks by alias and by name, a calculation, commands",
     {"Wikipedia Reader", "Center Stage", "Downloads Manager"},
     {{"w|https://en.wikipedia.org/wiki/{query}", 3, 1h}, {"folder:downloads", 2, 2h}},
     {{"w", "link:wi|https://wiki.example.org", 2}},
     {{"w", "Wikipedia", "https://en.wikipedia.org/wiki/{query}"},
      {"wi", "Wiki home", "https://wiki.example.org"},
      {"cen", "Centre", "https://centre.example.org"}},
     {"w", "w rust", "wi", "2+2", "cen", "center", "down", "e"}},
    {"nothing useful matches", {"Zebra"}, {}, {}, {}, {"qqzz", "ea"}},
};

class RankingExplanationTest : public ::testing::Test {
 protected:
  RankingExplanationTest() {
    model = std::make_unique<AppModel>(
        AppModel::Services{clock, defaults, screens, appearance},
        [](std::string_view text,
           const std::optional<CurrencyRates>&) -> std::optional<Calculation> {
          // Stands in for the calculator: "2+2" is the one text it answers, so no other query gets
          // a calculation row.
          if (text == "2+2") return Calculation{"2+2 = 4", "4"};
          return std::nullopt;
        },
        buildSpecialFolderTable("/home/tester", "/home/tester/.local/share", ""));
    // Supplies the "cmd:center" row that the query "center" must find later.
    model->addRowSource(std::make_unique<WindowCommandRows>(defaults, [] { return true; }));
    model->setFallbacks(std::make_unique<FallbackRows>(defaults));
    defaults.setBool("windowActionsEnabled", true);
    defaults.setBool("appearanceSwitchingEnabled", true);
  }

  // Googletest does not call this by itself, unlike SetUp with a capital letter: each test picks
  // its home. Ranker and picks are built anew, so one model can go through several homes without
  // carrying over launches or pins.
  void setUp(const Home& home) {
    std::vector<AppEntry> apps;
    for (const auto& name : home.apps)
      apps.push_back(app(name));
    model->setApps(apps);
    Ranker ranker;
    // Ages are taken from the fake clock, which keeps the decay of a launch count exact and
    // repeatable.
    for (const auto& [key, count, ago] : home.history)
      ranker.usage[key] = {count, clock.now() - ago};
    model->setRanker(ranker);
    QueryPicks picks;
    for (const auto& [text, id, offset] : home.pins)
      picks.picks[text][id] = offset;
    model->setPicks(picks);
    model->setQuicklinks(home.quicklinks);
  }

  FakeClock clock;
  MemoryDefaults defaults;
  FakeScreens screens;
  FakeAppearance appearance;
  // Declared last so that it is destroyed first, while the fakes handed to it still exist.
  std::unique_ptr<AppModel> model;
};

// Every row's printed parts add up to its place: the sections come in order, each ranked row's
// score is its fuzzy rules plus its launch bonus, and sorting the ranked rows by pin, score,
// title, kind place and position gives back the order shown. Explaining moves no row.
TEST_F(RankingExplanationTest, PartsAddUpToTheOrderShown) {
  TitleOrder titles;
  for (const auto& home : kHomes) {
    setUp(home);
    for (const auto& text : home.texts) {
      SCOPED_TRACE(std::string(home.name) + ", \"" + text + "\"");
      model->setExplaining(false);
      // Setting the same text twice would not count as a new text, so the query is emptied first
      // to have the rows built again.
      model->setQuery("");
      model->setQuery(text);
      // A copy, because the model is about to build its rows a second time.
      const auto unexplained = model->results();
      model->setExplaining(true);
      model->setQuery("");
      model->setQuery(text);
      ASSERT_EQ(model->results(), unexplained);
      const auto& rows = model->results();
      const auto& places = model->explanation().rows;
      ASSERT_EQ(places.size(), rows.size());
      EXPECT_EQ(model->explanation().pinQuery, pickQuery(text));

      const FuzzyText query = FuzzyText::fold(trimmed(text));
      std::vector<std::size_t> ranked;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& place = places[i];
        // Relies on the sections being declared in the order they are shown.
        if (i > 0) {
          EXPECT_LE(places[i - 1].section, place.section) << "row " << i;
        }
        // Rows at the head or among the fallbacks are not placed by score, so the checks below do
        // not apply to them.
        if (place.section != RowPlace::Section::ranked) continue;
        ranked.push_back(i);
        EXPECT_EQ(fuzzyScore(place.matchText, query), place.fuzzy.score) << rows[i].id();
        // The score on the line above comes from the same function and must be equal to the last
        // bit; this sum may round differently, hence the tolerance.
        EXPECT_NEAR(sumOfRules(place.fuzzy), place.fuzzy.score, 1e-9) << rows[i].id();
        const double bonus = place.launches ? place.launches->value : 0.0;
        EXPECT_EQ(place.fuzzy.score + bonus, place.score) << rows[i].id();
        EXPECT_EQ(place.pin, pickOffset(model->picks(), pickQuery(text), rows[i].id()));
        // Each matched index must point at a character of the row's text that also occurs in the
        // query.
        for (auto at : place.fuzzy.matched)
          EXPECT_NE(std::find(query.keys().begin(), query.keys().end(), place.matchText.keys()[at]),
                    query.keys().end());
      }
      auto sorted = ranked;
      // Starts from the order shown and keeps ties as they are, so the result differs only if some
      // key puts two rows the other way round.
      std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        const auto &pa = places[a], &pb = places[b];
        // The pin comes before the score: a row with a higher offset leads however poorly it
        // matches.
        if (pa.pin != pb.pin) return pa.pin > pb.pin;
        if (pa.score != pb.score) return pa.score > pb.score;
        if (int t = titles.compare(rows[a].title(), rows[b].title()); t != 0) return t < 0;
        return std::tie(pa.kindPlace, pa.position) < std::tie(pb.kindPlace, pb.position);
      });
      EXPECT_EQ(sorted, ranked);
    }
  }
}

TEST_F(RankingExplanationTest, TellsEachPartOfAPlace) {
  setUp(kHomes[0]);
  // Halves the launch bonus in the queries below: forty fresh launches count 20 instead of 40.
  defaults.setString("frecencyWeight", "0.5");
  model->setExplaining(true);

  // Visual Studio Code is the only application here with v, s and c in that order.
  model->setQuery("vsc");
  ASSERT_EQ(model->explanation().rows.size(), 1u);
  const RowPlace& code = model->explanation().rows[0];
  // "[v]i[s]ual studio [c]ode": the leading v, a scattered s, a scattered c that starts a word.
  EXPECT_EQ(code.fuzzy.matched, (std::vector<std::size_t>{0, 2, 14}));
  // The v at index 0 earns leadingMatch and startsAtZero but is not counted as a word start; that
  // single count belongs to the c at index 14.
  EXPECT_EQ(code.fuzzy.count(ScoreRule::leadingMatch), 1u);
  EXPECT_EQ(code.fuzzy.count(ScoreRule::scatteredMatch), 2u);
  EXPECT_EQ(code.fuzzy.count(ScoreRule::wordStart), 1u);
  EXPECT_EQ(code.fuzzy.count(ScoreRule::startsAtZero), 1u);
  EXPECT_EQ(code.fuzzy.count(ScoreRule::length), 18u);
  EXPECT_DOUBLE_EQ(code.score, kLeadingMatch + 2 * kScatteredMatch + kWordStartBonus +
                                   kStartsAtZeroBonus + 18 * kLengthPenaltyPerCharacter);
  EXPECT_FALSE(code.launches);

  // `code` refers to a row of the previous query and must not be read from here on.
  model->setQuery("cal");
  const auto& rows = model->results();
  const auto& places = model->explanation().rows;
  // Calendar is pinned down for "cal", so Calculator leads, lifted by its history as well.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].title(), "Calculator");
  ASSERT_TRUE(places[0].launches);
  EXPECT_EQ(places[0].launches->stats.count, 7);
  // Seventeen days give an exponent of 1.7, so a launch loses half its weight every ten days. The
  // bonus is then 7 × 0.308 × 0.5, about 1.08.
  EXPECT_DOUBLE_EQ(places[0].launches->decay, std::pow(2.0, -1.7));
  EXPECT_DOUBLE_EQ(places[0].launches->value, 7 * std::pow(2.0, -1.7) * 0.5);
  EXPECT_FALSE(places[0].launches->capped);
  EXPECT_EQ(places[1].pin, -1);
  // Position tells where the row was collected, not where it is shown: Calendar is 0 here but
  // comes second.
  EXPECT_EQ(places[1].position, 0u);  // the first application listed
  EXPECT_EQ(places[0].position, 1u);

  model->setQuery("item");
  // Forty launches just now would give 20: the bonus stops at the cap.
  const auto item2 = std::find_if(model->results().begin(), model->results().end(),
                                  [](const PaletteItem& row) { return row.title() == "Item 2"; }) -
                     model->results().begin();
  // The index found in the results is valid here because both lists run in step.
  const auto& capped = model->explanation().rows[static_cast<std::size_t>(item2)];
  ASSERT_TRUE(capped.launches);
  EXPECT_TRUE(capped.launches->capped);
  EXPECT_EQ(capped.launches->value, kMaxLaunchBoost);
}

TEST_F(RankingExplanationTest, SaysHowRowsThatAreNotRankedArePlaced) {
  setUp(kHomes[1]);
  model->setExplaining(true);

  model->setQuery("center");
  // The application and the window command: each row says where its kind is collected.
  std::vector<std::pair<std::string, std::size_t>> kinds;
  for (std::size_t i = 0; i < model->results().size(); ++i)
    kinds.emplace_back(model->results()[i].id(), model->explanation().rows[i].kindPlace);
  // The quicklink "Centre" is rightly absent: once c, e, n, t and the last e are matched, no r is
  // left.
  EXPECT_EQ(kinds, (std::vector<std::pair<std::string, std::size_t>>{
                       {"app:org.example.Center Stage", 0}, {"cmd:center", 3}}));

  model->setQuery("2+2");
  ASSERT_FALSE(model->explanation().rows.empty());
  EXPECT_EQ(model->explanation().rows[0].section, RowPlace::Section::head);

  // The first word is a quicklink's keyword and the rest its argument, so the row goes to the head
  // without being ranked.
  model->setQuery("w rust");
  ASSERT_EQ(model->explanation().rows.size(), 1u);
  EXPECT_EQ(model->explanation().rows[0].section, RowPlace::Section::head);

  setUp(kHomes[2]);
  model->setQuery("qqzz");
  ASSERT_FALSE(model->results().empty());
  // "Zebra" does not match, which leaves fallbacks alone. Their positions count from 0 in the
  // order shown.
  for (std::size_t i = 0; i < model->results().size(); ++i) {
    EXPECT_EQ(model->explanation().rows[i].section, RowPlace::Section::fallback);
    EXPECT_EQ(model->explanation().rows[i].position, i);
  }

  // Not asked, nothing is kept.
  model->setExplaining(false);
  // This text does match the application, so the empty explanation is not due to a lack of rows.
  model->setQuery("zebra");
  EXPECT_TRUE(model->explanation().rows.empty());
}

}  // namespace
}  // namespace orvik
