#include "index/AppIndexBuilder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace orvik {
namespace {

std::vector<std::string> names(const std::vector<AppEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& entry : entries)
    out.push_back(entry.name);
  return out;
}

TEST(DisambiguateNamesTest, SharedNamesFallBackToDifferingFileNames) {
  std::vector<AppEntry> entries = {
      makeAppEntry("/apps/org.gnome.Terminal.desktop", "Terminal", "org.gnome.Terminal.desktop"),
      makeAppEntry("/apps/xterm.desktop", "Terminal", "xterm.desktop"),
      makeAppEntry("/apps/Terminal.desktop", "Terminal", "Terminal.desktop"),
      makeAppEntry("/apps/firefox.desktop", "Firefox", "firefox.desktop"),
      makeAppEntry("/a/Same.app", "Same", "one"),
      makeAppEntry("/b/Same.app", "Same", "two"),
  };
  auto result = disambiguateNames(entries);

  EXPECT_THAT(names(result), ::testing::ElementsAre("org.gnome.Terminal", "xterm", "Terminal",
                                                    "Firefox", "Same", "Same"));
  EXPECT_EQ(result[1].match, FuzzyText::fold("xterm"));
  EXPECT_EQ(result[1].url, entries[1].url);
  EXPECT_EQ(result[1].bundleID, entries[1].bundleID);
  EXPECT_EQ(result[3], entries[3]);
}

TEST(DisambiguateNamesTest, UniqueNamesAreLeftAlone) {
  std::vector<AppEntry> entries = {makeAppEntry("/apps/a.desktop", "Alpha", "a"),
                                   makeAppEntry("/apps/b.desktop", "Beta", "b")};
  EXPECT_EQ(disambiguateNames(entries), entries);
}

TEST(SortByNameTest, NumbersByValueCaseAndAccentsAfterLetters) {
  std::vector<AppEntry> entries;
  for (const char* name :
       {"Tool 10", "tool 2", "Zed", "éclair", "Eclair", "alpha", "Beta", "Tool 2", "Écran"})
    entries.push_back(makeAppEntry(std::string("/x/") + name, name, name));
  sortByName(entries);
  // Letter case is ignored (equal names keep their order); accents only break ties.
  EXPECT_THAT(names(entries), ::testing::ElementsAre("alpha", "Beta", "Eclair", "éclair", "Écran",
                                                     "tool 2", "Tool 2", "Tool 10", "Zed"));
}

TEST(AppIndexBuilderTest, FirstIdentifierWinsEvenWhenOnlyClaimed) {
  AppIndexBuilder builder;
  builder.add(makeAppEntry("/first/Mail.app", "Mail", "mail"));
  builder.add(makeAppEntry("/second/Mail.app", "Mail", "mail"));
  EXPECT_TRUE(builder.claim("hidden"));
  EXPECT_FALSE(builder.claim("hidden"));
  builder.add(makeAppEntry("/second/Hidden.app", "Hidden", "hidden"));
  builder.add(makeAppEntry("/first/Notes.app", "notes", "notes"));

  auto entries = std::move(builder).build();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].url, "/first/Mail.app");
  EXPECT_EQ(entries[1].url, "/first/Notes.app");
}

}  // namespace
}  // namespace orvik
