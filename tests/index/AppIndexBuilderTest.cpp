/*
 * Covers the steps that turn found applications into an index: renaming entries that share a name,
 * sorting by name, and the builder, which drops repeated identifiers. The first two are also
 * called directly on small lists, so that a wrong order or name can be told apart from a wrong
 * choice of entry.
 */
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
  // The three Terminals have different file names and take those without the extension. Both Same
  // entries come from Same.desktop, so the file name would not tell them apart and they keep their
  // name.
  std::vector<AppEntry> entries = {
      makeAppEntry("/apps/org.gnome.Terminal.desktop", "Terminal", "org.gnome.Terminal.desktop"),
      makeAppEntry("/apps/xterm.desktop", "Terminal", "xterm.desktop"),
      makeAppEntry("/apps/Terminal.desktop", "Terminal", "Terminal.desktop"),
      makeAppEntry("/apps/firefox.desktop", "Firefox", "firefox.desktop"),
      makeAppEntry("/a/Same.desktop", "Same", "one"),
      makeAppEntry("/b/Same.desktop", "Same", "two"),
  };
  auto result = disambiguateNames(entries);

  EXPECT_THAT(names(result), ::testing::ElementsAre("org.gnome.Terminal", "xterm", "Terminal",
                                                    "Firefox", "Same", "Same"));
  // The folded text used for matching must follow the new name, or searches would still go by the
  // old one.
  EXPECT_EQ(result[1].match, FuzzyText::fold("xterm"));
  EXPECT_EQ(result[1].path, entries[1].path);
  EXPECT_EQ(result[1].desktopFileID, entries[1].desktopFileID);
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
  // "tool 2" stays ahead of "Tool 2" because it came first in the input, so the sort has to be
  // stable.
  sortByName(entries);
  // Letter case is ignored (equal names keep their order); accents only break ties.
  EXPECT_THAT(names(entries), ::testing::ElementsAre("alpha", "Beta", "Eclair", "éclair", "Écran",
                                                     "tool 2", "Tool 2", "Tool 10", "Zed"));
}

TEST(AppIndexBuilderTest, FirstIdentifierWinsEvenWhenOnlyClaimed) {
  AppIndexBuilder builder;
  builder.add(makeAppEntry("/first/mail.desktop", "Mail", "mail"));
  builder.add(makeAppEntry("/second/mail.desktop", "Mail", "mail"));
  // A claim reserves an identifier without adding an entry. It succeeds once, and a later add
  // under that identifier is ignored.
  EXPECT_TRUE(builder.claim("hidden"));
  EXPECT_FALSE(builder.claim("hidden"));
  builder.add(makeAppEntry("/second/hidden.desktop", "Hidden", "hidden"));
  builder.add(makeAppEntry("/first/notes.desktop", "notes", "notes"));

  // build is called on an rvalue, so the builder should not be used afterwards.
  auto entries = std::move(builder).build();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, "/first/mail.desktop");
  EXPECT_EQ(entries[1].path, "/first/notes.desktop");
}

}  // namespace
}  // namespace orvik
