/*
 * Checks the explanation of why each result row stands where it does, as text and as JSON. The
 * fixture fills a model with two apps, a launch history, a pin and a quicklink, then sets the
 * query; both tests read that same state, so their numbers must agree. A fake clock fixes the age
 * of the launches and with it the decay.
 */
#include "app/QueryExplanation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "support/FakeAppearance.h"
#include "support/FakeClock.h"
#include "support/FakeScreens.h"
#include "support/MemoryDefaults.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;

// Calculator launched seven times ten days ago (half its weight left), Calendar pinned down for
// "cal", and a quicklink whose alias is the text.
class QueryExplanationTest : public ::testing::Test {
 protected:
  QueryExplanationTest() {
    model.setApps(
        {{"/apps/calc.desktop", "Calculator", "calc.desktop", FuzzyText::fold("Calculator")},
         {"/apps/cal.desktop", "Calendar", "cal.desktop", FuzzyText::fold("Calendar")}});
    // 240 hours are ten days, exactly one half-life, so the decay is 0.5.
    model.setRanker({{{"calc.desktop", {7, clock.now() - 240h}}}});
    // The pin is stored under "cal" while the query is "Cal"; the expected pin of -1 shows that
    // the two meet.
    model.setPicks({{{"cal", {{"app:cal.desktop", -1}}}}});
    model.setQuicklinks({{"cal", "Calendar web", "https://calendar.example.org"}});
    model.setExplaining(true);
    model.setQuery("Cal");
  }

  testing::FakeClock clock;
  testing::MemoryDefaults defaults;
  testing::FakeScreens screens;
  testing::FakeAppearance appearance;
  // Members are initialized in the order they are declared, so the four fakes must stay above the
  // model that is built from them.
  AppModel model{{clock, defaults, screens, appearance}};
};

TEST_F(QueryExplanationTest, PlainShowsEachPartOfEachPlace) {
  // Calculator: 5 + 8 + 6 - 0.2 = 18.8, the 0.2 being ten letters at 0.02, plus 7 x 0.5 x 0.5 =
  // 1.75 for launches, makes 20.55. Three matched letters make two adjacent pairs, hence 2 x 4.
  // Calendar is shorter and scores slightly more on the match alone, 18.84, but its pin of -1 is
  // compared first and puts it last. The launch time printed is the fake clock's time less ten
  // days, so moving that clock changes this text.
  EXPECT_EQ(explainedQueryOutput("Cal", false, model),
            "Why each row for \"Cal\" stands where it stands. Sections in order: head, ranked, "
            "fallback, late.\n"
            "Ranked rows: higher pin first, then higher score, then title, then lower kind place, "
            "then lower position.\n"
            "\n"
            "1. Calendar web (quicklink link:cal|https://calendar.example.org)\n"
            "   head, position 0: its alias \"cal\" is the first word; such quicklinks follow a "
            "calculation, in list order\n"
            "\n"
            "2. Calculator (app app:calc.desktop)\n"
            "   ranked: pin 0 for \"cal\", score 20.55, kind place 0, position 0\n"
            "   score 20.55 = fuzzy 18.8 + launches 1.75\n"
            "   fuzzy 18.8 for [cal]culator\n"
            "     +5      first character matches, 1 x 5\n"
            "     +8      adjacent match, 2 x 4\n"
            "     +6      starts at the first character, 1 x 6\n"
            "     -0.2    length, 10 x -0.02\n"
            "   launches 1.75 = 7 launches x decay 0.5 x weight 0.5 (last 2026-12-05T12:00:00Z, "
            "half-life 10 days)\n"
            "\n"
            "3. Calendar (app app:cal.desktop)\n"
            "   ranked: pin -1 for \"cal\", score 18.84, kind place 0, position 1\n"
            "   score 18.84 = fuzzy 18.84 + launches 0\n"
            "   fuzzy 18.84 for [cal]endar\n"
            "     +5      first character matches, 1 x 5\n"
            "     +8      adjacent match, 2 x 4\n"
            "     +6      starts at the first character, 1 x 6\n"
            "     -0.16   length, 8 x -0.02\n"
            "   launches 0: none recorded\n");
}

TEST_F(QueryExplanationTest, JsonCarriesTheSameNumbers) {
  const auto document = nlohmann::json::parse(explainedQueryOutput("Cal", true, model));
  EXPECT_EQ(document["query"], "Cal");
  EXPECT_EQ(document["pinQuery"], "cal");
  const auto& rows = document["rows"];
  // The rows are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]["place"], (nlohmann::json{{"section", "head"}, {"position", 0}}));
  // The quicklink is placed by its alias, not by a score, so it has no match to explain.
  EXPECT_FALSE(rows[0].contains("fuzzy"));

  const auto& calculator = rows[1];
  EXPECT_EQ(calculator["place"]["pin"], 0);
  // The sum is a floating-point result, so it is compared with a small tolerance; 0.5 and 1.75
  // below are exact in binary and can be compared directly.
  EXPECT_DOUBLE_EQ(calculator["place"]["score"].get<double>(), 18.8 + 1.75);
  EXPECT_EQ(calculator["fuzzy"]["text"], "calculator");
  // Positions count from zero: the first three letters of "calculator".
  EXPECT_EQ(calculator["fuzzy"]["matched"], (nlohmann::json{0, 1, 2}));
  EXPECT_EQ(
      calculator["fuzzy"]["rules"][1],
      (nlohmann::json{{"rule", "adjacentMatch"}, {"count", 2}, {"points", 4.0}, {"total", 8.0}}));
  EXPECT_EQ(calculator["launches"]["count"], 7);
  EXPECT_EQ(calculator["launches"]["decay"], 0.5);
  EXPECT_EQ(calculator["launches"]["bonus"], 1.75);
  EXPECT_EQ(calculator["launches"]["capped"], false);
  EXPECT_EQ(rows[2]["place"]["pin"], -1);
  // An app without launches keeps the key with a null value.
  EXPECT_TRUE(rows[2]["launches"].is_null());
}

}  // namespace
}  // namespace orvik
