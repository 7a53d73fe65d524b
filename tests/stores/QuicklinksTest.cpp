/*
 * Checks how the quicklinks are loaded, and how that differs for a missing and an unreadable file.
 * A missing file yields the examples and is created with them, while an unreadable one yields
 * nothing and stays untouched, so that edits made by hand are not lost. The fallback mark is
 * followed from the file into the links and back. Currency rates are read with the plain read and
 * show the same restraint.
 */
#include "stores/Quicklinks.h"

#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace orvik::testing {
namespace {

using QuicklinksTest = StoreTest;

TEST_F(QuicklinksTest, AMissingFileIsCreatedWithTheExamples) {
  // Two links share the alias gh, one plain and one with a query slot, so an alias does not have
  // to be unique and the order of the list matters for the comparison.
  std::vector<Quicklink> expected = {
      {"gh", "GitHub", "https://github.com"},
      {"gh", "GitHub search", "https://github.com/search?q={query}"},
      {"mdn", "MDN", "https://developer.mozilla.org/en-US/search?q={query}"},
  };
  EXPECT_EQ(exampleQuicklinks(), expected);
  EXPECT_EQ(loadQuicklinks(store), expected);
  auto text = TempDir::read(file("quicklinks.json"));
  // Pins how the file is laid out: members in alphabetical order and slashes escaped as \/, which
  // JSON allows and which reads back as a plain slash.
  EXPECT_NE(text.find("\"alias\": \"gh\",\n    \"name\": \"GitHub\",\n    \"url\": "
                      "\"https:\\/\\/github.com\""),
            std::string::npos)
      << text;

  std::vector<Quicklink> edited = {{"w", "Wiki", "https://en.wikipedia.org/wiki/{query}"}};
  // An existing file is taken as it is; the examples are not merged into it.
  store.writeStore(edited, "quicklinks.json");
  EXPECT_EQ(loadQuicklinks(store), edited);

  std::filesystem::remove(file("quicklinks.json"));
  EXPECT_EQ(loadQuicklinks(store), expected) << "deleting the file brings the examples back";
  EXPECT_TRUE(log.entries().empty());
}

// What a version that marks fallbacks writes: the mark is a member of its own, present only
// where true.
constexpr std::string_view kFileWithAFallback = R"([
  {
    "alias": "gh",
    "name": "GitHub",
    "url": "https:\/\/github.com"
  },
  {
    "alias": "w",
    "fallback": true,
    "name": "Wikipedia",
    "url": "https:\/\/en.wikipedia.org\/wiki\/Special:Search?search={query}"
  }
]
)";

// The mark reads where it is and is written back only where it is true, so a file without marks
// and a file with them both come back byte for byte. (Versions that know no mark read the marked
// file too: unknown members are ignored, as the history of this test shows.)
TEST_F(QuicklinksTest, OldAndMarkedFilesRoundTripByteForByte) {
  write("quicklinks.json", std::string(kFileWithAFallback));
  std::vector<Quicklink> expected = {
      {"gh", "GitHub", "https://github.com"},
      {"w", "Wikipedia", "https://en.wikipedia.org/wiki/Special:Search?search={query}", true},
  };
  auto marked = loadQuicklinks(store);
  EXPECT_EQ(marked, expected);
  // Writing the loaded links back must reproduce the text exactly, so the unmarked link must not
  // gain a "fallback": false on the way.
  store.writeStore(*marked, "quicklinks.json");
  EXPECT_EQ(TempDir::read(file("quicklinks.json")), kFileWithAFallback);

  store.writeStore(exampleQuicklinks(), "quicklinks.json");
  // The written text serves as the reference for the second round trip, and the search below shows
  // that it holds no marks.
  const std::string old = TempDir::read(file("quicklinks.json"));
  EXPECT_EQ(old.find("fallback"), std::string::npos) << old;
  auto examples = loadQuicklinks(store);
  EXPECT_EQ(examples, exampleQuicklinks());
  for (const auto& link : *examples)
    EXPECT_FALSE(link.fallback) << link.name;
  store.writeStore(*examples, "quicklinks.json");
  EXPECT_EQ(TempDir::read(file("quicklinks.json")), old);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(QuicklinksTest, AMarkThatIsNotTrueOrFalseMakesTheFileUnreadable) {
  const std::string link = R"("alias": "w", "name": "W", "url": "https://w.example/{query}")";
  // An explicit false is accepted when read, although it would not be written back.
  write("quicklinks.json", "[{" + link + R"(, "fallback": false}])");
  auto unmarked = loadQuicklinks(store);
  ASSERT_TRUE(unmarked);
  EXPECT_FALSE((*unmarked)[0].fallback);
  // A string, a number and null are each refused, with no conversion to a truth value. One bad
  // mark makes the whole file unreadable instead of just dropping the link.
  for (const std::string mark : {R"("yes")", "1", "null"}) {
    write("quicklinks.json", "[{" + link + R"(, "fallback": )" + mark + "}]");
    EXPECT_FALSE(loadQuicklinks(store)) << mark;
  }
  // The message names the place by index and member, so the user can find the entry to correct.
  EXPECT_TRUE(
      logged(LogLevel::error,
             "Could not read quicklinks.json: Member \"[0].fallback\" is not true or false"));
}

TEST_F(QuicklinksTest, AnUnreadableFileStaysExactlyAsItIs) {
  // The link has no name. That is valid JSON of the wrong shape, a likely result of editing by
  // hand.
  const std::string broken = "[{\"alias\": \"gh\", \"url\": \"https://github.com\"}]\n";
  write("quicklinks.json", broken);
  // Comparing the content alone would miss a rewrite with the same bytes, so the time of the last
  // write is compared too.
  auto before = std::filesystem::last_write_time(file("quicklinks.json"));
  for (int summon = 0; summon < 3; ++summon)
    EXPECT_FALSE(loadQuicklinks(store));
  EXPECT_EQ(TempDir::read(file("quicklinks.json")), broken);
  EXPECT_EQ(std::filesystem::last_write_time(file("quicklinks.json")), before);
  EXPECT_EQ(folderContents(), std::vector<std::string>{"quicklinks.json"});
  EXPECT_TRUE(
      logged(LogLevel::error, "Could not read quicklinks.json: Member \"[0].name\" is missing"));
}

TEST_F(QuicklinksTest, NumbersBeyondADoubleLeaveQuicklinksAndRatesInPlace) {
  // 1e400 stands where a string belongs and 1e999 where a number does. Both are past the range of
  // a double, and neither file may be moved aside or changed for it.
  const std::string quicklinks = R"([{"alias": "gh", "name": 1e400, "url": "x"}])";
  const std::string rates = R"({"fetched": "2026-01-01T00:00:00Z", "perEuro": {"USD": 1e999}})";
  write("quicklinks.json", quicklinks);
  write("rates.json", rates);
  EXPECT_FALSE(loadQuicklinks(store));
  EXPECT_FALSE(store.readStore<CurrencyRates>("rates.json"));
  EXPECT_EQ(TempDir::read(file("quicklinks.json")), quicklinks);
  EXPECT_EQ(TempDir::read(file("rates.json")), rates);
  EXPECT_EQ(folderContents(), (std::vector<std::string>{"quicklinks.json", "rates.json"}));
}

TEST_F(QuicklinksTest, ExamplesAreUsedEvenWhenTheyCannotBeWritten) {
  // A regular file takes the place of the store's folder, so there is no quicklinks file to read
  // and none can be created. The examples are still returned, and the failed write is the single
  // entry in the log.
  dir.write("Orvik", "a file, not a folder");
  EXPECT_EQ(loadQuicklinks(store), exampleQuicklinks());
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].message.rfind("Could not write quicklinks.json: ", 0), 0u);
}

TEST_F(QuicklinksTest, UnreadableRatesAreLeftInPlace) {
  // The date is given as a number of seconds, while the store expects a string.
  write("rates.json", "{\"fetched\": 1797336000, \"perEuro\": {}}");
  EXPECT_FALSE(store.readStore<CurrencyRates>("rates.json"));
  EXPECT_TRUE(logged(LogLevel::error,
                     "Could not read rates.json: Member \"fetched\" is not a date string"));
  // No .broken copy appears, because rates are read with readStore and not loadStore.
  EXPECT_EQ(folderContents(), std::vector<std::string>{"rates.json"});
}

}  // namespace
}  // namespace orvik::testing
