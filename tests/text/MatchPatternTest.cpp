#include "text/MatchPattern.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orvik {
namespace {

TEST(MatchPattern, SearchesAnywhereInTheTextAsRunnerFilesExpect) {
  struct Case {
    std::string pattern;
    std::string text;
    bool matches;
  };
  const Case cases[] = {
      {"^=", "=12*3", true},
      {"^=", "12=3", false},
      {"tab", "open tabs", true},
      {"^(?i)kill ", "KILL firefox", true},
      {"^\\d+\\s*(usd|eur)$", "12 eur", true},
      {"^ä", "äpfel", true},
      {"^.$", "ä", true},  // one character, two bytes
      {"b", "", false},
  };
  for (const auto& c : cases) {
    auto pattern = MatchPattern::compile(c.pattern);
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(pattern->search(c.text), std::optional<bool>(c.matches))
        << c.pattern << " on " << c.text;
  }
}

TEST(MatchPattern, InvalidPatternsDoNotCompile) {
  for (const char* source : {"(", "[a-", "a{2,1}", "*a"}) {
    EXPECT_FALSE(MatchPattern::compile(source)) << source;
  }
}

// Nested repeats backtrack exponentially: without its step limit this search would run for
// longer than the age of the universe. It gives up instead, and says it does not know.
TEST(MatchPattern, ARunawayPatternGivesUpInsteadOfHanging) {
  auto pattern = MatchPattern::compile("(a*)*b");
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->search(std::string(64, 'a')), std::nullopt);
  // The same pattern still answers texts it can decide quickly.
  EXPECT_EQ(pattern->search("aab"), std::optional<bool>(true));
}

}  // namespace
}  // namespace orvik
