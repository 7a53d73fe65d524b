#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "text/FuzzyText.h"
#include "text/MatchExplanation.h"

namespace orvik {
namespace {

FuzzyText folded(std::string_view text) {
  return FuzzyText::fold(text);
}

struct ScoreCase {
  const char* query;
  const char* candidate;
  std::optional<double> expected;  // as the reference table shows it, to two decimals
};

// Each row also states why it scores what it does; the comments name the rule at stake.
const ScoreCase kScoreCases[] = {
    {"sa", "safari", 14.88},                    // leading match, one adjacent, length 6
    {"cal", "calendar", 18.84},                 // three adjacent from position 0
    {"cal", "calculator", 18.80},               // same, the longer text loses 0.04
    {"fnd", "finder", 15.88},                   // scattered n, adjacent d
    {"code", "visual studio code", 13.84},      // late word start: delay 2.8, length 0.36
    {"vs", "visual studio code", 11.64},        // greedy: s binds inside "visual"
    {"vsc", "visual studio code", 16.64},       // c finds the word start of "code"
    {"max", "almost maximize window", 5.16},    // m at 2, a at 8, x at 9: no look-ahead
    {"gc", "google chrome", 15.74},             // space separates words
    {"gc", "google-chrome", 15.74},             // hyphen too
    {"m", "home", 0.52},                        // late first match, no bonus
    {"m", "music", 10.90},                      // match at position 0
    {"center window", "center window", 62.74},  // the w after the space: adjacent + word
    {"abcd", "abc", std::nullopt},              // d never found
    {"a", "", std::nullopt},                    // nothing to match
    {"", "anything", 1.0},                      // empty query matches everything
    {"", "", 1.0},                              // even the empty candidate
    {"ab", "a_b", 15.94},                       // underscore is a separator: 5 + (1 + 4) + 6
    {"ab", "a.b", 15.94},                       // so is the dot
    {"ab", "a/b", 15.94},                       // and the slash
    {"ab", "a:b", 11.94},                       // a colon is not
};

TEST(FuzzyScore, MatchesTheReferenceTable) {
  for (const auto& c : kScoreCases) {
    SCOPED_TRACE(std::string("query \"") + c.query + "\" in \"" + c.candidate + "\"");
    auto score = fuzzyScore(folded(c.candidate), folded(c.query));
    ASSERT_EQ(score.has_value(), c.expected.has_value());
    if (!score) continue;
    EXPECT_EQ(std::lround(*score * 100), std::lround(*c.expected * 100)) << *score;
  }
}

// The explained score is the scorer's own: the same score to the last bit, rules that add up to
// it, and one matched character per query character, each equal to it.
TEST(FuzzyScore, ExplainsEachScoreByItsRules) {
  for (const auto& c : kScoreCases) {
    SCOPED_TRACE(std::string("query \"") + c.query + "\" in \"" + c.candidate + "\"");
    const auto candidate = folded(c.candidate);
    const auto query = folded(c.query);
    const auto explained = explainMatch(candidate.keys(), query.keys());
    ASSERT_EQ(explained.has_value(), c.expected.has_value());
    if (!explained) continue;
    EXPECT_EQ(explained->score, fuzzyScore(candidate, query));
    double sum = 0.0;
    for (std::size_t i = 0; i < kScoreRuleCount; ++i)
      sum += static_cast<double>(explained->counts[i]) * pointsOf(static_cast<ScoreRule>(i));
    EXPECT_NEAR(sum, explained->score, 1e-9);
    ASSERT_EQ(explained->matched.size(), query.size());
    for (std::size_t i = 0; i < query.size(); ++i) {
      EXPECT_EQ(candidate.keys()[explained->matched[i]], query.keys()[i]);
      if (i > 0) {
        EXPECT_LT(explained->matched[i - 1], explained->matched[i]);
      }
    }
  }
  // "[c]enter[ w]indow" for "c w": the space is scattered, the w adjacent and a word start.
  const auto window = explainMatch(folded("center window").keys(), folded("c w").keys());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->matched, (std::vector<std::size_t>{0, 6, 7}));
  EXPECT_EQ(window->count(ScoreRule::adjacentMatch), 1u);
  EXPECT_EQ(window->count(ScoreRule::scatteredMatch), 1u);
  EXPECT_EQ(window->count(ScoreRule::wordStart), 1u);
  EXPECT_EQ(window->count(ScoreRule::delay), 0u);
}

TEST(FuzzyScore, EmptyQueryIsExactlyOne) {
  EXPECT_EQ(fuzzyScore(folded(""), folded("")), 1.0);
  EXPECT_EQ(fuzzyScore(folded("Safari"), folded("")), 1.0);
}

TEST(FuzzyScore, ComputesInTheDocumentedGrouping) {
  // (n * -0.02) + ((first * -0.2) + adjusted): other groupings differ in the last bits.
  EXPECT_EQ(fuzzyScore(folded("safari"), folded("sa")), (6 * -0.02) + ((0 * -0.2) + 15.0));
  EXPECT_EQ(fuzzyScore(folded("visual studio code"), folded("code")),
            (18 * -0.02) + ((14 * -0.2) + 17.0));
  EXPECT_EQ(fuzzyScore(folded("home"), folded("m")), (4 * -0.02) + ((2 * -0.2) + 1.0));
}

TEST(FuzzyScore, ComparesCharactersByCanonicalEquivalence) {
  const auto precomposed = folded("\u00e9");
  const auto decomposed = folded("e\u0301");
  EXPECT_TRUE(fuzzyScore(folded("caf\u00e9"), decomposed).has_value());
  EXPECT_TRUE(fuzzyScore(folded("cafe\u0301"), precomposed).has_value());
  EXPECT_FALSE(fuzzyScore(folded("cafe"), precomposed).has_value());
  EXPECT_FALSE(fuzzyScore(folded("caf\u00e9"), folded("cafe")).has_value());
  // The decomposed candidate is still four characters long, so both score alike.
  EXPECT_EQ(fuzzyScore(folded("cafe\u0301"), precomposed),
            fuzzyScore(folded("caf\u00e9"), precomposed));
}

TEST(FuzzyText, FoldsToLowerCaseUserPerceivedCharacters) {
  struct Case {
    const char* text;
    std::vector<std::string> characters;
  } cases[] = {
      {"", {}},
      {"Safari", {"s", "a", "f", "a", "r", "i"}},
      {"\u00c9e\u0301X", {"\u00e9", "\u00e9", "x"}},
      // Full lower-casing: capital I with dot above becomes i + combining dot, one character.
      {"\u0130l", {"i\u0307", "l"}},
      // Context-free of locale: a capital I stays a plain i (not the dotless Turkish one).
      {"I", {"i"}},
      {"\u1E9E", {"\u00df"}},
      // A family emoji and a flag are one character each; so is CR LF.
      {"\U0001F468\u200D\U0001F469\u200D\U0001F467!",
       {"\U0001F468\u200D\U0001F469\u200D\U0001F467", "!"}},
      {"\U0001F1E9\U0001F1EA", {"\U0001F1E9\U0001F1EA"}},
      {"a\r\nb", {"a", "\r\n", "b"}},
      // A base with two marks that has no precomposed form stays one character.
      {"Q\u0323\u0307", {"q\u0323\u0307"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto text = folded(c.text);
    ASSERT_EQ(text.size(), c.characters.size());
    for (std::size_t i = 0; i < text.size(); ++i)
      EXPECT_EQ(text.character(i), c.characters[i]);
  }
}

TEST(FuzzyText, EqualityAndHashFollowTheCharacters) {
  std::hash<FuzzyText> hash;
  EXPECT_EQ(folded("Cafe\u0301"), folded("caf\u00e9"));
  EXPECT_EQ(hash(folded("Cafe\u0301")), hash(folded("caf\u00e9")));
  EXPECT_EQ(folded("q\u0307\u0323"), folded("Q\u0323\u0307"));  // marks reordered canonically
  EXPECT_NE(folded("cafe"), folded("caf\u00e9"));
  EXPECT_NE(folded("ab"), folded("abc"));
  EXPECT_NE(hash(folded("ab")), hash(folded("ba")));
}

TEST(FuzzyText, AsciiShortcutAgreesWithTheGeneralPath) {
  std::vector<std::string> texts;
  for (int a = 0; a < 128; ++a) {
    for (int b = 0; b < 128; ++b)
      texts.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  std::mt19937 random(7);
  const std::string alphabet = "aZ-_ ./09\t\r\nQx~";
  for (int i = 0; i < 2000; ++i) {
    std::string text;
    for (int k = random() % 24; k > 0; --k)
      text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  const auto query = FuzzyText::foldUnicode("a.q");
  for (const auto& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    auto fast = FuzzyText::fold(text);
    auto general = FuzzyText::foldUnicode(text);
    ASSERT_EQ(fast, general);
    ASSERT_EQ(fuzzyScore(fast, query), fuzzyScore(general, query));
  }
}

TEST(FuzzyText, ClusterKeysAgreeAcrossThreads) {
  // Folding runs on the indexing worker while the main thread folds queries.
  const std::string text = "x\u0323\u0307 y\u0331\u0301 \U0001F3F3\uFE0F\u200D\U0001F308";
  std::vector<FuzzyText> results(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int k = 0; k < 200; ++k)
        results[i] = FuzzyText::fold(text);
    });
  }
  for (auto& t : threads)
    t.join();
  for (const auto& r : results)
    EXPECT_EQ(r, FuzzyText::fold(text));
  EXPECT_EQ(results[0].size(), 5u);
}

}  // namespace
}  // namespace orvik
