#include <gtest/gtest.h>

#include "palette/QueryText.h"
#include "text/TextCase.h"

namespace orvik {
namespace {

TEST(QueryText, TrimsOnlyHorizontalWhitespace) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {" \tsafari\t ", "safari"},
      {"\u00a0\u2003code\u3000\u202f", "code"},  // no-break, em, ideographic, narrow spaces
      {"\nsafari\n", "\nsafari\n"},              // line breaks stay
      {"\u2028x", "\u2028x"},                    // so does the line separator
      {"g  maps ", "g  maps"},                   // inner spaces stay
      {"\xff ", "\xff"},                         // stray bytes are text, not space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(trimmed(c.text), c.trimmed);
  }
}

TEST(QueryText, PickQueryIsTrimmedAndLowerCased) {
  EXPECT_EQ(pickQuery("  Visual Studio\t"), "visual studio");
  EXPECT_EQ(pickQuery("\u00c9T\u00c9"), "\u00e9t\u00e9");
  EXPECT_EQ(pickQuery("I"), "i");  // the same in every locale
  EXPECT_EQ(pickQuery(" \t "), "");
}

TEST(QueryText, ComparesAliasesIgnoringCase) {
  EXPECT_TRUE(equalsIgnoringCase("gh", "GH"));
  EXPECT_TRUE(equalsIgnoringCase("\u00e9t\u00e9", "\u00c9T\u00c9"));
  EXPECT_TRUE(equalsIgnoringCase("stra\u00dfe", "STRASSE"));
  EXPECT_FALSE(equalsIgnoringCase("gh", "ghx"));
  EXPECT_FALSE(equalsIgnoringCase("gh", "g"));
  EXPECT_FALSE(equalsIgnoringCase("e", "\u00e9"));
}

}  // namespace
}  // namespace orvik
