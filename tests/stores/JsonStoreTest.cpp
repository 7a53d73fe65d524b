/*
 * Checks how values travel to and from JSON files, and what happens to the files and the log when
 * that fails. Two ways of reading are compared throughout: readStore leaves an unreadable file
 * where it is, while loadStore renames it with the ending .broken so that the next write starts
 * afresh. Failures reach the caller as an empty result or as nothing at all, so the tests look at
 * the log and the folder to tell them apart. The last test covers the paths derived from the
 * environment's data and config folders.
 */
#include "stores/JsonStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "StoreFixture.h"
#include "stores/UserFolders.h"

namespace orvik::testing {
namespace {

using std::chrono::seconds;

// The start shared by the read errors for stats.json; the table of broken files compares this much
// and leaves the reason after it open.
const std::string kUnreadableStats = "Could not read stats.json: ";

Ranker sampleRanker() {
  Ranker ranker;
  ranker.usage["org.gnome.Nautilus.desktop"] = {3, WallTime(seconds(1797336000))};
  return ranker;
}

using JsonStoreTest = StoreTest;

TEST_F(JsonStoreTest, FirstWriteCreatesTheFolderAndReadsBeforeItAreSilent) {
  // A missing file is an ordinary first start, so both ways of reading return nothing and log
  // nothing.
  EXPECT_FALSE(store.readStore<Ranker>("stats.json"));
  EXPECT_FALSE(store.loadStore<Ranker>("stats.json"));
  EXPECT_FALSE(std::filesystem::exists(folder())) << "reading never creates the folder";
  EXPECT_TRUE(log.entries().empty());

  store.writeStore(sampleRanker(), "stats.json");
  EXPECT_EQ(store.readStore<Ranker>("stats.json"), sampleRanker());
  EXPECT_EQ(folderContents(), std::vector<std::string>{"stats.json"});
  EXPECT_TRUE(log.entries().empty()) << "a successful write logs nothing";
}

TEST_F(JsonStoreTest, WriteReplacesTheWholeFile) {
  // The first write is much longer than the second, so any bytes left over from it would show up
  // in the comparison.
  Ranker big = sampleRanker();
  for (int i = 0; i < 50; ++i)
    big.usage["app" + std::to_string(i)] = {1, WallTime()};
  store.writeStore(big, "stats.json");
  store.writeStore(sampleRanker(), "stats.json");
  EXPECT_EQ(TempDir::read(file("stats.json")), encodeStoreText(toStoreJson(sampleRanker())));
}

// What a broken file does, per store: the learning stores move it aside, the others leave it.
TEST_F(JsonStoreTest, UnreadableFilesAreLoggedAndSetAsideOnlyWhenLoaded) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Five million open brackets would exhaust the stack of a parser that recurses without a depth
  // limit; the test expects an ordinary read error instead.
  std::string deep(5 * 1024 * 1024, '[');
  std::string bigGarbage(5 * 1024 * 1024, 'x');
  // The cases fail at different stages: some are not JSON at all, some are valid JSON of the wrong
  // shape, one has a byte that is not UTF-8, and two hold numbers past the largest double, which
  // is about 1.8e308.
  const Case cases[] = {
      {"empty", ""},
      {"brace", "{"},
      {"wrong shape", R"({"usage": [1, 2]})"},
      {"date number", R"({"usage": {"a": {"count": 1, "lastUsed": 1797336000}}})"},
      {"invalid utf-8", "{\"usage\": {\"caf\xe9\": {}}}"},
      {"5 MB nesting", deep},
      {"5 MB garbage", bigGarbage},
      {"number beyond a double", R"({"usage": {"a": {"count": 1e400, "lastUsed": "x"}}})"},
      {"negative number beyond a double", R"({"usage": {"a": {"count": -1e400}}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied for each case because the number of entries is checked below.
    log.clear();
    write("stats.json", c.text);

    EXPECT_FALSE(store.readStore<Ranker>("stats.json"));
    EXPECT_TRUE(std::filesystem::exists(file("stats.json"))) << "a plain read moves nothing";

    EXPECT_FALSE(store.loadStore<Ranker>("stats.json"));
    EXPECT_FALSE(std::filesystem::exists(file("stats.json")));
    EXPECT_EQ(TempDir::read(file("stats.json.broken")), c.text) << "kept byte for byte";
    // One entry comes from the plain read and two from the load, which logs the read error again
    // and then the move. An assertion that stops the test guards the indexing that follows.
    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].message.rfind(kUnreadableStats, 0), 0u) << log.entries()[0].message;
    EXPECT_EQ(log.entries()[0].level, LogLevel::error);
    EXPECT_TRUE(logged(LogLevel::error,
                       "Kept the unreadable stats.json as stats.json.broken and started over"));

    // The file is gone after the load, so this write creates it anew, and the next round
    // overwrites it with its own broken text.
    store.writeStore(sampleRanker(), "stats.json");
    EXPECT_EQ(store.loadStore<Ranker>("stats.json"), sampleRanker()) << "the next write heals it";
  }
  EXPECT_EQ(folderContents(), (std::vector<std::string>{"stats.json", "stats.json.broken"}))
      << "one set-aside copy per store, the newest";
}

TEST_F(JsonStoreTest, AFiveMegabyteValidFileLoads) {
  Ranker big;
  // The loop ends on the number of entries, and since each i gives a new key it runs 60000 times.
  for (int i = 0; big.usage.size() < 60000; ++i) {
    big.usage["org.example.Application" + std::to_string(i) + ".desktop"] = {i + 1, WallTime()};
  }
  store.writeStore(big, "stats.json");
  // Guards the premise: if the entries ever became shorter on disk, the test would no longer cover
  // a file of this size.
  ASSERT_GT(std::filesystem::file_size(file("stats.json")), 5u * 1024 * 1024);
  EXPECT_EQ(store.loadStore<Ranker>("stats.json"), big);
}

TEST_F(JsonStoreTest, ADirectoryWhereTheFileShouldBe) {
  // Writing a file below stats.json turns stats.json itself into a folder, which a rename from a
  // temporary file cannot replace.
  dir.write("Orvik/stats.json/inside", "x");
  store.writeStore(sampleRanker(), "stats.json");
  EXPECT_TRUE(logged(LogLevel::error, "Could not write stats.json: Is a directory"));
  EXPECT_EQ(folderContents(), std::vector<std::string>{"stats.json"}) << "no temporary file left";

  EXPECT_FALSE(store.loadStore<Ranker>("stats.json"));
  EXPECT_TRUE(logged(LogLevel::error, "Could not read stats.json: Is a directory"));
  // The whole folder is moved aside like a broken file, which clears the name for the write that
  // follows.
  EXPECT_TRUE(std::filesystem::is_directory(file("stats.json.broken")));
  store.writeStore(sampleRanker(), "stats.json");
  EXPECT_EQ(store.readStore<Ranker>("stats.json"), sampleRanker());
}

// Tests run as root, where permission bits stop no write; a file standing where the folder
// should be makes the write fail for real.
TEST_F(JsonStoreTest, AFileWhereTheFolderShouldBe) {
  dir.write("Orvik", "not a folder");
  EXPECT_FALSE(store.loadStore<Ranker>("stats.json"));
  EXPECT_TRUE(log.entries().empty()) << "no store file there: silent";

  store.writeStore(sampleRanker(), "stats.json");
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].message.rfind("Could not write stats.json: ", 0), 0u);
  EXPECT_EQ(TempDir::read(folder()), "not a folder");

  // The parent of this folder is a regular file, so the folder cannot be created either. The
  // failure adds one more entry to the same log.
  JsonStore nested(dir.path() / "Orvik" / "deeper", log);
  nested.writeStore(sampleRanker(), "stats.json");
  EXPECT_EQ(log.entries().size(), 2u);
}

TEST_F(JsonStoreTest, ANewerSetAsideReplacesTheOlderOne) {
  write("picks.json", "old junk");
  store.loadStore<QueryPicks>("picks.json");
  write("picks.json", "new junk");
  store.loadStore<QueryPicks>("picks.json");
  EXPECT_EQ(TempDir::read(file("picks.json.broken")), "new junk");
  EXPECT_FALSE(std::filesystem::exists(file("picks.json")));
}

TEST_F(JsonStoreTest, AFailedSetAsideIsLoggedAndTheNextWriteReplacesTheFile) {
  write("insights.json", "{");
  // A folder with content already holds the .broken name, and a file cannot be renamed over it.
  dir.write("Orvik/insights.json.broken/keep", "a folder that cannot be removed");
  EXPECT_FALSE(store.loadStore<Insights>("insights.json"));
  bool found = false;
  for (const auto& entry : log.entries()) {
    found |= entry.message.rfind("Could not set insights.json aside: ", 0) == 0;
  }
  EXPECT_TRUE(found);
  // When the move fails the unreadable text must still be there, as it is the one copy left.
  EXPECT_EQ(TempDir::read(file("insights.json")), "{");

  Insights fresh = Insights::startingAt(WallTime(seconds(5)));
  store.writeStore(fresh, "insights.json");
  EXPECT_EQ(store.loadStore<Insights>("insights.json"), fresh);
}

TEST_F(JsonStoreTest, WrittenFilesUseOrdinaryPermissions) {
  // The umask belongs to the whole process, so it is fixed for the write and put back right after.
  // With 022 an ordinary file gets 0666 less the write bits for group and others, which is 0644; a
  // temporary file created as private would show up as 0600.
  auto old = ::umask(022);
  store.writeStore(sampleRanker(), "stats.json");
  ::umask(old);
  auto perms = std::filesystem::status(file("stats.json")).permissions();
  EXPECT_EQ(perms, std::filesystem::perms(0644));
}

TEST(SupportFolder, ComesFromTheDataFolder) {
  struct Case {
    std::optional<std::string> dataHome;
    std::optional<std::string> configHome;
    UserFolders expected;
  };
  // Unset, empty and relative values all fall back to the defaults below the home folder; absolute
  // ones are taken as they are. The XDG base directory rules ask for relative paths to be ignored.
  const Case cases[] = {
      {std::nullopt, std::nullopt, {"/home/u", "/home/u/.local/share", "/home/u/.config"}},
      {"/data", "/conf", {"/home/u", "/data", "/conf"}},
      {"", "", {"/home/u", "/home/u/.local/share", "/home/u/.config"}},
      {"relative/data", "conf", {"/home/u", "/home/u/.local/share", "/home/u/.config"}},
  };
  for (const auto& c : cases) {
    auto folders = userFoldersFrom("/home/u", c.dataHome, c.configHome);
    EXPECT_EQ(folders, c.expected) << c.dataHome.value_or("(unset)");
  }
  auto folders = userFoldersFrom("/home/u", std::nullopt, std::nullopt);
  EXPECT_EQ(supportFolderIn(folders), "/home/u/.local/share/Orvik");
  EXPECT_EQ(shellApplicationStateIn(folders), "/home/u/.local/share/gnome-shell/application_state");
  EXPECT_EQ(userDirsFileIn(folders), "/home/u/.config/user-dirs.dirs");
}

}  // namespace
}  // namespace orvik::testing
