/*
 * Writes real bundle trees into a temporary directory and checks how they are read and listed. The
 * lower-level tests follow one bundle from its Info.plist through the background-only check to its
 * AppEntry. The ScanTest cases run scanApplications over several folders and check which bundles
 * are listed, which one wins for a repeated identifier, and how entries are named and sorted. The
 * scanned locations all lie under the temporary directory, so applications installed on the
 * machine can't change the result.
 */
#include "index/BundleScanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BundleFixture.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using testing::PlistFormat;
using testing::TempDir;
using testing::writeBundle;
using testing::writePlist;
namespace fs = std::filesystem;

// Keeps the order of the entries, so comparing with ElementsAre checks the sorting as well as the
// contents.
std::vector<std::string> names(const std::vector<AppEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& entry : entries)
    out.push_back(entry.name);
  return out;
}

// Returns a pointer into `entries`, valid only while that vector lives unchanged, or nullptr when
// no entry has the identifier. Uses that follow it directly rely on the entry being listed.
const AppEntry* findID(const std::vector<AppEntry>& entries, const std::string& id) {
  for (const auto& entry : entries)
    if (entry.bundleID == id) return &entry;
  return nullptr;
}

TEST(InfoPlistTest, ReadsBothFormatsAndFallsBackToTheWrappedBundle) {
  TempDir dir;
  writeBundle(dir / "Xml.app", "org.example.xml", PlistFormat::xml);
  writeBundle(dir / "Binary.app", "org.example.binary", PlistFormat::binary);
  // The outer plist has no identifier; the wrapped one does.
  writePlist(dir / "Wrapped.app/Contents/Info.plist", PlistFormat::xml, [](plist_t dict) {
    plist_dict_set_item(dict, "CFBundleName", plist_new_string("Outer"));
  });
  writeBundle(dir / "Wrapped.app", "org.example.wrapped", PlistFormat::binary, {},
              "WrappedBundle/Info.plist");
  // An identifier that is not a string does not count.
  writePlist(dir / "NumberID.app/Contents/Info.plist", PlistFormat::xml, [](plist_t dict) {
    plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_uint(42));
  });
  // XML that breaks off inside a key, so it can't be parsed as a property list.
  dir.write("Garbage.app/Contents/Info.plist", "<?xml version=\"1.0\"?><plist><dict><key>");
  dir.write(
      "ArrayTop.app/Contents/Info.plist",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>");
  // This bundle has the folder but no Info.plist, while Missing.app in the table below is never
  // created at all.
  fs::create_directories(dir / "Empty.app/Contents");

  struct Case {
    const char* bundle;
    std::optional<std::string> identifier;
  } cases[] = {
      {"Xml.app", "org.example.xml"},
      {"Binary.app", "org.example.binary"},
      {"Wrapped.app", "org.example.wrapped"},
      {"NumberID.app", std::nullopt},
      {"Garbage.app", std::nullopt},
      {"ArrayTop.app", std::nullopt},
      {"Empty.app", std::nullopt},
      {"Missing.app", std::nullopt},
  };
  for (const auto& c : cases) {
    auto plist = readInfoPlist((dir / c.bundle).string());
    std::optional<std::string> identifier;
    // A plist without a usable identifier and a bundle without a readable plist both leave
    // `identifier` empty; the table doesn't tell them apart.
    if (plist) identifier = plist->string("CFBundleIdentifier");
    EXPECT_EQ(identifier, c.identifier) << c.bundle;
  }
}

TEST(InfoPlistTest, BackgroundOnlyAcceptsBooleansAndYesLikeStrings) {
  struct Case {
    const char* label;
    // A function rather than a ready node, because the dictionary takes ownership of the node and
    // writePlist then frees it. The node is made only when it is about to be stored.
    std::function<plist_t()> value;  // nothing: key absent
    bool backgroundOnly;
  } cases[] = {
      {"absent", nullptr, false},
      {"true", [] { return plist_new_bool(1); }, true},
      {"false", [] { return plist_new_bool(0); }, false},
      {"\"1\"", [] { return plist_new_string("1"); }, true},
      {"\"TRUE\"", [] { return plist_new_string("TRUE"); }, true},
      {"\"Yes\"", [] { return plist_new_string("Yes"); }, true},
      {"\"no\"", [] { return plist_new_string("no"); }, false},
      {"\"0\"", [] { return plist_new_string("0"); }, false},
      {"\" yes\"", [] { return plist_new_string(" yes"); }, false},
      {"integer 1", [] { return plist_new_uint(1); }, false},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // The label doubles as the file name, quotes and spaces included, so each case gets a bundle
    // of its own.
    auto bundle = dir / (std::string(c.label) + ".app");
    // The identifier is present in each case, which leaves the flag as the only thing that can
    // decide whether appEntry returns an entry.
    writeBundle(bundle, "org.example.agent", PlistFormat::binary, [&](plist_t dict) {
      if (c.value) plist_dict_set_item(dict, "LSBackgroundOnly", c.value());
    });
    auto plist = readInfoPlist(bundle.string());
    ASSERT_TRUE(plist) << c.label;
    EXPECT_EQ(isBackgroundOnly(*plist), c.backgroundOnly) << c.label;
    // A background-only bundle gives no entry. Integer 1 doesn't count as a set flag, so that
    // bundle is still offered, and so is the one with a leading space in \" yes\".
    EXPECT_EQ(appEntry(bundle.string()).has_value(), !c.backgroundOnly) << c.label;
  }
}

// The extension is removed repeatedly and with exact case: \"Tool.app.app\" loses both endings and
// becomes \"Tool\", while \"Tool.App.app\" loses only the last and stays \"Tool.App\".
TEST(AppEntryTest, NamesComeFromTheFileNameWithoutTheExtension) {
  TempDir dir;
  struct Case {
    const char* bundle;
    const char* name;
  } cases[] = {
      {"Calculator.app", "Calculator"},
      {"Tool.app.app", "Tool"},
      {"Tool.App.app", "Tool.App"},
      {"Über Café.app", "Über Café"},
  };
  for (const auto& c : cases) {
    writeBundle(dir / c.bundle, std::string("id.") + c.bundle);
    auto entry = appEntry((dir / c.bundle).string());
    ASSERT_TRUE(entry) << c.bundle;
    EXPECT_EQ(entry->name, c.name);
    EXPECT_EQ(entry->url, (dir / c.bundle).string());
    // The text to search in is the folded display name, so it has to change whenever the name
    // does.
    EXPECT_EQ(entry->match, FuzzyText::fold(c.name));
  }
}

// A small copy of the standard layout: system folders, a user folder and one extra bundle.
class ScanTest : public ::testing::Test {
 protected:
  // The order of the folders matters, since the first one holding an identifier wins. None of them
  // is created here; only the extra bundle exists until a test writes more, which is why \"Files\"
  // turns up in the expected lists.
  ScanTest() {
    locations.applicationFolders = {path("Applications"), path("System/Applications"),
                                    path("System/Applications/Utilities"),
                                    path("home/Applications")};
    locations.extraBundles = {path("CoreServices/Files.app")};
    writeBundle(dir / "CoreServices/Files.app", "org.example.files");
  }
  std::string path(const std::string& relative) const { return (dir / relative).string(); }

  TempDir dir;
  BundleLocations locations;
};

// Terminal lies one folder below Applications and is found; Deep lies two below and is not. Plugin
// sits inside another bundle, which is not searched. Agent is background-only and Broken has no
// plist, so both are left out.
TEST_F(ScanTest, ListsBundlesOneSubFolderDeepAndSkipsWhatIsNotOffered) {
  writeBundle(dir / "Applications/Editor.app", "org.example.editor");
  writeBundle(dir / "Applications/Utilities/Terminal.app", "org.example.terminal",
              PlistFormat::binary);
  writeBundle(dir / "Applications/Vendor/Suite/Deep.app", "org.example.deep");
  writeBundle(
      dir / "Applications/Agent.app", "org.example.agent", PlistFormat::xml,
      [](plist_t dict) { plist_dict_set_item(dict, "LSBackgroundOnly", plist_new_bool(1)); });
  // The upper-case extension is neither accepted as an application nor entered as a folder, so
  // both Shouting and Inner must be absent from the result.
  writeBundle(dir / "Applications/Shouting.APP/Inner.app", "org.example.inner");
  writeBundle(dir / "Applications/Shouting.APP", "org.example.shouting");
  writeBundle(dir / "Applications/Editor.app/Contents/Plugins/Plugin.app", "org.example.plugin");
  fs::create_directories(dir / "Applications/Broken.app/Contents");
  dir.write("Applications/notes.txt", "not an application");
  // Reachable twice, through its own listed folder and as a sub-folder of System/Applications, yet
  // it must appear once.
  writeBundle(dir / "System/Applications/Utilities/Monitor.app", "org.example.monitor");

  auto entries = scanApplications(locations);

  EXPECT_THAT(names(entries), ::testing::ElementsAre("Editor", "Files", "Monitor", "Terminal"));
  EXPECT_EQ(findID(entries, "org.example.monitor")->url,
            path("System/Applications/Utilities/Monitor.app"));
}

// Editor exists in two folders and the one in the earlier folder is kept. The copy of Files in the
// last folder still beats the extra bundle, so extra bundles rank behind all the folders.
TEST_F(ScanTest, FirstFolderWinsForAnIdentifier) {
  writeBundle(dir / "Applications/Editor.app", "org.example.editor");
  writeBundle(dir / "home/Applications/Editor.app", "org.example.editor");
  writeBundle(dir / "home/Applications/Mine.app", "org.example.mine");
  writeBundle(dir / "home/Applications/Files Copy.app", "org.example.files");

  auto entries = scanApplications(locations);

  // Five bundles on disk, counting the fixture's extra one, share three identifiers: editor, files
  // and mine.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(findID(entries, "org.example.editor")->url, path("Applications/Editor.app"));
  EXPECT_EQ(findID(entries, "org.example.files")->url, path("home/Applications/Files Copy.app"));
  EXPECT_TRUE(findID(entries, "org.example.mine"));
}

// Sorting ignores case and compares digits as numbers, so \"player 2\" precedes \"Player 10\"
// although the character 1 sorts before 2. The accent in \"Écran\" doesn't send it to the end: it
// follows \"Echo\" because r comes after h.
TEST_F(ScanTest, SameNamesAreToldApartByFileNameAndSortedNumerically) {
  // Identical file names in two folders: nothing to tell them apart by.
  writeBundle(dir / "Applications/Viewer.app", "org.example.viewer");
  writeBundle(dir / "Applications/Tools/Viewer.app", "org.other.viewer");
  // Both show as "Studio"; the one stored under a longer file name shows that instead.
  writeBundle(dir / "Applications/Studio.app", "org.example.studio");
  writeBundle(dir / "Applications/Tools/Studio.app.app", "org.other.studio");
  writeBundle(dir / "Applications/Player 10.app", "org.example.player10");
  writeBundle(dir / "Applications/player 2.app", "org.example.player2");
  writeBundle(dir / "Applications/Écran.app", "org.example.ecran");
  writeBundle(dir / "Applications/Echo.app", "org.example.echo");

  auto entries = scanApplications(locations);

  EXPECT_THAT(names(entries),
              ::testing::ElementsAre("Echo", "Écran", "Files", "player 2", "Player 10", "Studio",
                                     "Studio.app", "Viewer", "Viewer"));
  // An entry renamed to tell it apart must also be searchable under the new name, so `match` is
  // rebuilt from \"Studio.app\" and not left as the shared \"Studio\".
  EXPECT_EQ(findID(entries, "org.other.studio")->match, FuzzyText::fold("studio.app"));
}

// None of the four folders exists here, and a missing folder must be passed over without losing
// the rest of the scan.
TEST_F(ScanTest, OnlyTheExtraBundleWhenNoFolderExists) {
  auto entries = scanApplications(locations);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].bundleID, "org.example.files");

  locations.extraBundles.clear();
  EXPECT_TRUE(scanApplications(locations).empty());
}

// The user's folder is built from the home argument and comes last, so by the first-folder rule a
// system copy hides a user's copy with the same identifier.
TEST(BundleLocationsTest, StandardFoldersEndWithTheUsersOwn) {
  auto locations = BundleLocations::standard("/home/ana");
  EXPECT_THAT(locations.applicationFolders,
              ::testing::ElementsAre(
                  "/Applications", "/System/Applications", "/System/Applications/Utilities",
                  "/System/Library/CoreServices/Applications", "/home/ana/Applications"));
  // Finder lies directly in CoreServices, while only the Applications folder inside it is scanned,
  // so it has to be named on its own.
  EXPECT_THAT(locations.extraBundles,
              ::testing::ElementsAre("/System/Library/CoreServices/Finder.app"));
}

}  // namespace
}  // namespace orvik
