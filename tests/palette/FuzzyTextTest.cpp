/*
 * Checks folding to lower case, where e plus a combining accent becomes one character, equal to
 * precomposed é.
 */
#include <gtest/gtest.h>

#include "palette/FuzzyText.h"

namespace orvik {
namespace {

TEST(FuzzyText, FoldsToLowerCaseGraphemes) {
  auto text = FuzzyText::fold("Ée\u0301X");
  ASSERT_EQ(text.size(), 3u);
  EXPECT_EQ(text.character(0), "\u00e9");
  EXPECT_EQ(text.character(1), "\u00e9");
  EXPECT_EQ(text.character(2), "x");
}

}  // namespace
}  // namespace orvik
