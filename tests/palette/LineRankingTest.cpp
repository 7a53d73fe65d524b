/*
 * Holds rankLines to the order and scores of the palette. One test ranks the same lines through
 * rankLines and through an AppModel that has them as applications, another fixes how ties are
 * broken with written-out results, and the last compares random input with fuzzyScore line by
 * line. rankLines reports indexes into its input, so the tests can follow each result back to its
 * line, even among equal ones.
 */
#include "palette/LineRanking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "palette/AppModel.h"
#include "palette/QueryText.h"
#include "support/FakeAppearance.h"
#include "support/FakeClock.h"
#include "support/FakeScreens.h"
#include "support/MemoryDefaults.h"
#include "text/FuzzyText.h"

namespace orvik {
namespace {

// The views point into the caller's strings, and each index leads back to the line as it was
// given, not to a folded form.
std::vector<std::string> rankedText(const std::vector<std::string>& lines, std::string_view text) {
  std::vector<std::string_view> views(lines.begin(), lines.end());
  std::vector<std::string> out;
  for (const auto& line : rankLines(views, text))
    out.push_back(lines[line.index]);
  return out;
}

// The palette's own order for the same names: its model, with the lines as applications and
// nothing else that could rank (no launch history, no pins, no calculation).
std::vector<std::string> paletteOrder(const std::vector<std::string>& lines,
                                      const std::string& text) {
  testing::FakeClock clock;
  testing::MemoryDefaults defaults;
  testing::FakeScreens screens;
  testing::FakeAppearance appearance;
  AppModel model(AppModel::Services{clock, defaults, screens, appearance});
  std::vector<AppEntry> apps;
  // The position serves as path and id, so equal lines, such as the two "Item 2", remain separate
  // applications.
  for (std::size_t i = 0; i < lines.size(); ++i)
    apps.push_back(
        {"/apps/" + std::to_string(i), lines[i], std::to_string(i), FuzzyText::fold(lines[i])});
  model.setApps(std::move(apps));
  model.setQuery(text);
  std::vector<std::string> out;
  for (const auto& row : model.results()) {
    // Rows of other kinds have no line to correspond to and are passed over.
    if (const auto* app = std::get_if<AppEntry>(&row.payload)) out.push_back(app->name);
  }
  return out;
}

TEST(LineRanking, OrdersLinesAsThePaletteOrdersApplications) {
  // Includes names that differ just in case or accent, numbers of different length and an exact
  // duplicate, where two orders are likeliest to part. Keep the list below AppModel::kMaxRows: the
  // palette cuts its rows there, and paletteOrder would lose lines.
  const std::vector<std::string> lines = {"Visual Studio Code",
                                          "Calculator",
                                          "Calendar",
                                          "calendar",
                                          "Item 10",
                                          "Item 2",
                                          "item 1",
                                          "Google Chrome",
                                          "google-chrome",
                                          "Cal",
                                          "Ça va",
                                          "Écran",
                                          "ecran",
                                          "LibreOffice Calc",
                                          "Files",
                                          "Chromium",
                                          "Code - OSS",
                                          "Calibre",
                                          "Item 2",
                                          "Ícal"};
  // The padded "  cal  " shows that both sides treat surrounding spaces alike.
  for (const std::string text : {"cal", "item", "vsc", "gc", "c", "écran", "  cal  ", "o"}) {
    EXPECT_EQ(rankedText(lines, text), paletteOrder(lines, text)) << "text: '" << text << "'";
  }
}

TEST(LineRanking, TiesFallToTitleOrderThenInputOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string text;
    std::vector<std::string> expected;
  };
  // In the second case alpha and ALPHA tie, so input order puts alpha first. In the last, "ba" has
  // both letters of "ab" but in the wrong order, so it does not match.
  const Case cases[] = {
      {"digit runs compare by value",
       {"file10", "file20", "file02"},
       "f",
       {"file02", "file10", "file20"}},
      {"case does not decide", {"Beta", "alpha", "ALPHA"}, "", {"alpha", "ALPHA", "Beta"}},
      {"equal lines keep their order", {"same", "other", "same"}, "s", {"same", "same"}},
      {"an empty text matches every line", {"b", "", "a"}, "", {"", "a", "b"}},
      {"lines that do not match are left out", {"abc", "xyz", "ba"}, "ab", {"abc"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rankedText(c.lines, c.text), c.expected) << c.name;

  // Equal strings cannot show which of them came first, so this checks the indexes: "other" has no
  // s, which leaves 0 and then 2.
  std::vector<std::string_view> views = {"same", "other", "same"};
  auto ranked = rankLines(views, "s");
  ASSERT_EQ(ranked.size(), 2u);
  EXPECT_EQ(ranked[0].index, 0u);
  EXPECT_EQ(ranked[1].index, 2u);
}

// Random bytes, invalid UTF-8, NUL, carriage returns and long lines: ranking never fails, and
// every reported score is the one the palette's general folding path gives the same bytes.
TEST(LineRanking, SurvivesArbitraryBytesWithThePalettesScores) {
  // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
  std::mt19937 random(15);
  // Bytes are drawn one by one, so é (C3 A9) and € (E2 82 AC) come out whole just when their bytes
  // happen to fall in order, and otherwise as broken sequences.
  const std::string alphabet =
      std::string("abcABC \t\r-_./\xc3\xa9\xe2\x82\xac\xff\xfe\x80", 22) + std::string(1, '\0');
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> lines(1 + random() % 20);
    for (auto& line : lines) {
      // About one line in four has 2000 to 3999 bytes; the rest have 0 to 11, so empty lines occur
      // too.
      const std::size_t length = random() % 4 == 0 ? 2000 + random() % 2000 : random() % 12;
      for (std::size_t i = 0; i < length; ++i)
        line += alphabet[random() % alphabet.size()];
    }
    std::string text;
    // Zero to two bytes: a longer random text would seldom match the short lines.
    for (std::size_t i = random() % 3; i > 0; --i)
      text += alphabet[random() % alphabet.size()];

    std::vector<std::string_view> views(lines.begin(), lines.end());
    const auto ranked = rankLines(views, text);
    // rankLines received the text untrimmed, so the scores below agree only if it trims the text
    // itself.
    const FuzzyText query = FuzzyText::fold(trimmed(text));
    std::vector<bool> seen(lines.size(), false);
    for (std::size_t i = 0; i < ranked.size(); ++i) {
      // Must stop the test on failure, since the index is used on seen right after.
      ASSERT_LT(ranked[i].index, lines.size());
      ASSERT_FALSE(seen[ranked[i].index]) << "a line came out twice";
      seen[ranked[i].index] = true;
      if (i > 0) {
        // Equal scores may stand in either order here; the tests above cover ties.
        ASSERT_GE(ranked[i - 1].score, ranked[i].score);
      }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Has no value when the line does not match, and such a line must be absent from the ranking
      // rather than listed with a low score.
      const auto expected = fuzzyScore(FuzzyText::foldUnicode(lines[i]), query);
      auto found = std::find_if(ranked.begin(), ranked.end(),
                                [i](const RankedLine& line) { return line.index == i; });
      if (!expected) {
        EXPECT_EQ(found, ranked.end()) << "round " << round << " line " << i;
      } else {
        // Stops the test when the line is missing, because the next check reads through found.
        ASSERT_NE(found, ranked.end()) << "round " << round << " line " << i;
        EXPECT_EQ(found->score, *expected) << "round " << round << " line " << i;
      }
    }
  }
}

}  // namespace
}  // namespace orvik
