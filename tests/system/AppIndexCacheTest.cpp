#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <unicode/locid.h>

#include "support/TempDir.h"
#include "system/AppIndexCache.h"
#include "system/DesktopEntryScanner.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Every file counts as settled: the tests change files within the clock's tick.
constexpr std::int64_t kAllSettled = std::numeric_limits<std::int64_t>::max();

std::string entry(const std::string& name, const std::string& extra = "") {
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true %U\n" + extra;
}

void setModified(const fs::path& file, std::int64_t seconds, long nanoseconds) {
  timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

fs::path makeProgram(const TempDir& dir, const std::string& relative) {
  auto file = dir.write(relative, "#!/bin/sh\n");
  fs::permissions(file, fs::perms::owner_all);
  return file;
}

// A user's applications folder over a system one, the environment a scan reads them in, and
// the cache file between scans.
struct IndexedHome {
  IndexedHome() {
    dir.write("share/applications/alpha.desktop", entry("Alpha"));
    dir.write("share/applications/beta.desktop", entry("Beta", "Name[de]=Beete\n"));
    dir.write("share/applications/konsole.desktop", entry("Konsole", "OnlyShowIn=KDE;\n"));
    dir.write("share/applications/tool.desktop", entry("Tool", "TryExec=orvik-cache-tool\n"));
    dir.write("home/applications/mine.desktop",
              "[Desktop Entry]\nType=Application\nName=Mine\nExec=orvik-cache-mine\n");
    makeProgram(dir, "bin/orvik-cache-mine");
    setModified(dir / "share/applications/alpha.desktop", 1700000000, 100);
  }

  std::string path(const std::string& relative) const { return (dir / relative).string(); }

  DesktopEntryScan cachedScan(std::int64_t settledLimit = kAllSettled) const {
    return scanDesktopEntriesWithCache(cacheFile, folders, desktops, ProgramSearch(searchPath),
                                       languages, settledLimit);
  }
  std::vector<AppEntry> freshScan() const {
    return scanDesktopEntries(folders, desktops, ProgramSearch(searchPath), languages);
  }

  TempDir dir;
  fs::path cacheFile = dir / "cache/Orvik/applications.cache";
  std::vector<std::string> folders = {path("home/applications"), path("share/applications")};
  std::vector<std::string> desktops = {"GNOME"};
  std::vector<std::string> languages = {"C"};
  std::string searchPath = path("bin") + ":/usr/bin:/bin";
};

std::vector<std::string> namesOf(const std::vector<AppEntry>& apps) {
  std::vector<std::string> names;
  for (const auto& app : apps)
    names.push_back(app.name);
  return names;
}

TEST(AppIndexCacheTest, AWarmCacheReadsNoDesktopFileAndGivesTheScansResult) {
  IndexedHome home;
  auto first = home.cachedScan();
  EXPECT_EQ(first.filesRead, 5u);
  EXPECT_EQ(namesOf(first.apps), (std::vector<std::string>{"Alpha", "Beta", "Mine"}));

  auto second = home.cachedScan();
  EXPECT_EQ(second.filesRead, 0u);
  EXPECT_FALSE(second.listedAgain);
  EXPECT_FALSE(second.changed);
  EXPECT_EQ(second.apps, home.freshScan());
  EXPECT_EQ(second.apps, first.apps);
}

// A large index has its files stamped in several threads: each file's stamp still belongs to
// that file, so edits at the first, a middle and the last entry are seen, and only they.
TEST(AppIndexCacheTest, ALargeIndexSeesEachEditedFileAndOnlyIt) {
  IndexedHome home;
  constexpr int kCount = 4000;
  for (int i = 0; i < kCount; ++i)
    home.dir.write("share/applications/many" + std::to_string(10000 + i) + ".desktop",
                   entry("Many " + std::to_string(i)));
  const auto first = home.cachedScan();
  ASSERT_EQ(first.filesRead, kCount + 5u);

  // Same size, other name: a stamp read for a neighbour's file would miss each edit.
  for (int i : {0, 1999, 2000, kCount - 1})
    home.dir.write("share/applications/many" + std::to_string(10000 + i) + ".desktop",
                   entry("Mani " + std::to_string(i)));
  const auto second = home.cachedScan();
  EXPECT_EQ(second.filesRead, 4u);
  EXPECT_EQ(second.apps, home.freshScan());
}

// Each change to what a scan depends on: the cached scan gives what a fresh scan gives, reads
// only what the change touched, and leaves a cache that holds it.
TEST(AppIndexCacheTest, EachChangeIsSeenAndOnlyItIsReadAgain) {
  struct Case {
    const char* what;
    std::function<void(IndexedHome&)> change;
    std::size_t filesRead;
    bool listedAgain;
  };
  const Case cases[] = {
      {"a file edited in place, keeping its size and its modification second",
       [](IndexedHome& home) {
         auto file = home.dir.write("share/applications/alpha.desktop", entry("Alpho"));
         setModified(file, 1700000000, 200);
       },
       1, false},
      {"a file replaced through a rename, keeping its size and modification time",
       [](IndexedHome& home) {
         auto file = home.dir.write("share/applications/.alpha.new", entry("Alpho"));
         setModified(file, 1700000000, 100);
         fs::rename(file, home.dir / "share/applications/alpha.desktop");
       },
       1, true},
      {"a new file",
       [](IndexedHome& home) {
         home.dir.write("share/applications/gamma.desktop", entry("Gamma"));
       },
       1, true},
      {"a removed file",
       [](IndexedHome& home) { fs::remove(home.dir / "share/applications/beta.desktop"); }, 0,
       true},
      {"a new sub-folder",
       [](IndexedHome& home) {
         home.dir.write("share/applications/kde/gamma.desktop", entry("G"));
       },
       1, true},
      {"a user's copy that hides the system entry",
       [](IndexedHome& home) {
         home.dir.write("home/applications/alpha.desktop", entry("Alpha", "Hidden=true\n"));
       },
       1, true},
      {"an applications folder that appears",
       [](IndexedHome& home) {
         fs::remove_all(home.dir / "home/applications");
         home.cachedScan();
         home.dir.write("home/applications/mine.desktop", entry("Mine again"));
       },
       1, true},
      {"other data folders",
       [](IndexedHome& home) {
         home.dir.write("more/applications/delta.desktop", entry("Delta"));
         home.folders.push_back(home.path("more/applications"));
       },
       6, true},
      {"other current desktops", [](IndexedHome& home) { home.desktops = {"KDE"}; }, 5, true},
      {"other languages",
       [](IndexedHome& home) {
         home.languages = {"de", "C"};
       },
       5, true},
      {"a PATH that finds the TryExec program",
       [](IndexedHome& home) {
         makeProgram(home.dir, "other-bin/orvik-cache-tool");
         home.searchPath += ":" + home.path("other-bin");
       },
       0, false},
      {"the TryExec program installed later",
       [](IndexedHome& home) { makeProgram(home.dir, "bin/orvik-cache-tool"); }, 0, false},
      {"the Exec program removed",
       [](IndexedHome& home) { fs::remove(home.dir / "bin/orvik-cache-mine"); }, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IndexedHome home;
    auto before = home.cachedScan().apps;
    c.change(home);
    auto after = home.cachedScan();
    auto fresh = home.freshScan();
    EXPECT_EQ(after.apps, fresh);
    EXPECT_NE(after.apps, before) << "the case changes nothing a scan shows";
    EXPECT_EQ(after.filesRead, c.filesRead);
    EXPECT_EQ(after.listedAgain, c.listedAgain);

    auto again = home.cachedScan();
    EXPECT_EQ(again.filesRead, 0u);
    EXPECT_EQ(again.apps, fresh);
  }
}

// The order of the names is kept for the locale it was found in: another locale sorts again.
TEST(AppIndexCacheTest, NamesAreSortedAgainInAnotherLocale) {
  const icu::Locale before = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("de"), status);
  IndexedHome home;
  home.dir.write("share/applications/oel.desktop", entry("\xc3\x96l"));
  home.dir.write("share/applications/zebra.desktop", entry("Zebra"));
  home.cachedScan();
  EXPECT_EQ(namesOf(home.cachedScan().apps),
            (std::vector<std::string>{"Alpha", "Beta", "Mine", "\xc3\x96l", "Zebra"}));

  // Swedish sorts Ö after Z.
  icu::Locale::setDefault(icu::Locale("sv"), status);
  auto swedish = home.cachedScan();
  EXPECT_EQ(namesOf(swedish.apps),
            (std::vector<std::string>{"Alpha", "Beta", "Mine", "Zebra", "\xc3\x96l"}));
  EXPECT_EQ(swedish.filesRead, 0u);
  EXPECT_EQ(swedish.apps, home.freshScan());
  icu::Locale::setDefault(before, status);
}

// A file changed within the file system's clock tick of the scan could change again without a
// new stamp: it is read again until it has settled.
TEST(AppIndexCacheTest, FilesChangedJustBeforeTheScanAreReadAgain) {
  IndexedHome home;
  home.dir.write("share/applications/gamma.desktop", entry("Gamma"));
  home.cachedScan(settledLimitNow());
  auto second = home.cachedScan(settledLimitNow());
  // Every file and folder changed just now (the one whose modification time was set back too).
  EXPECT_EQ(second.filesRead, 6u);
  EXPECT_TRUE(second.listedAgain);
  EXPECT_EQ(second.apps, home.freshScan());
  EXPECT_EQ(home.cachedScan().filesRead, 6u);
  EXPECT_EQ(home.cachedScan().filesRead, 0u);
}

// Whatever is in the cache file, the scan's result is a fresh scan's, and the file is written
// anew so that the next scan can use it.
TEST(AppIndexCacheTest, AnUntrustworthyCacheFileIsIgnoredAndRewritten) {
  IndexedHome home;
  home.cachedScan();
  const std::string good = TempDir::read(home.cacheFile);
  ASSERT_TRUE(decodeAppIndexCache(good));

  auto flipped = [&](std::size_t at) {
    std::string bytes = good;
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty", ""},
      {"truncated in the header", good.substr(0, 12)},
      {"truncated in the body", good.substr(0, good.size() / 2)},
      {"with bytes after the end", good + "x"},
      {"another format version", flipped(8)},
      {"a changed byte in a name", flipped(good.find("Beta"))},
      {"not ours", "[Desktop Entry]\nType=Application\nName=Alpha\n"},
      {"garbage", std::string(4096, '\xa5')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(decodeAppIndexCache(c.bytes));
    home.dir.write("cache/Orvik/applications.cache", c.bytes);
    auto scan = home.cachedScan();
    EXPECT_EQ(scan.apps, home.freshScan());
    EXPECT_EQ(scan.filesRead, 5u);
    EXPECT_TRUE(decodeAppIndexCache(TempDir::read(home.cacheFile)));
    EXPECT_EQ(home.cachedScan().filesRead, 0u);
  }
}

TEST(AppIndexCacheTest, LivesInTheUsersCacheFolder) {
  EXPECT_EQ(appIndexCacheFile("/c", "/h"), fs::path("/c/Orvik/applications.cache"));
  EXPECT_EQ(appIndexCacheFile("", "/h"), fs::path("/h/.cache/Orvik/applications.cache"));
  // A relative XDG_CACHE_HOME is not a cache folder.
  EXPECT_EQ(appIndexCacheFile("c", "/h"), fs::path("/h/.cache/Orvik/applications.cache"));
  EXPECT_EQ(appIndexCacheFile("", ""), std::nullopt);
}

}  // namespace
}  // namespace orvik
