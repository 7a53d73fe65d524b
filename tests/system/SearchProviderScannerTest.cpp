/*
 * Checks where search provider files are looked for and which of them count. The first test turns
 * a home folder and data folders into an ordered list of folders, each tagged with its protocol.
 * The second writes provider files into two such layouts and scans them, with the folder order
 * deciding between files of the same id. A scan yields the accepted providers and, apart from
 * them, the malformed files with a reason.
 */
#include "system/SearchProviderScanner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace orvik {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;
using testing::TempDir;

// Holds the keys that make a GNOME provider acceptable. Version=2 is needed: a file with another
// version is left out of the scan.
std::string gnomeFile(const std::string& desktopId, const std::string& bus) {
  return "[Shell Search Provider]\nDesktopId=" + desktopId + "\nBusName=" + bus +
         "\nObjectPath=/org/example/Search\nVersion=2\n";
}

std::string krunnerFile(const std::string& name) {
  return "[Desktop Entry]\nName=" + name +
         "\nX-Plasma-API=DBus\nX-Plasma-DBusRunner-Service=org.example.runner\n";
}

TEST(SearchProviderScannerTest, FoldersFollowTheDataFolders) {
  // With just the home folder set, the user's folder falls back to .local/share and the system
  // ones to /usr/local/share and /usr/share. Each data folder gives its GNOME folder first, then
  // its KRunner one.
  DesktopEnvironment environment;
  environment.home = "/home/ana";
  auto folders = searchProviderFolders(environment);
  EXPECT_THAT(
      folders,
      ElementsAre(
          SearchProviderFolder{"/home/ana/.local/share/gnome-shell/search-providers",
                               ProviderProtocol::gnome},
          SearchProviderFolder{"/home/ana/.local/share/krunner/dbusplugins",
                               ProviderProtocol::krunner},
          SearchProviderFolder{"/usr/local/share/gnome-shell/search-providers",
                               ProviderProtocol::gnome},
          SearchProviderFolder{"/usr/local/share/krunner/dbusplugins", ProviderProtocol::krunner},
          SearchProviderFolder{"/usr/share/gnome-shell/search-providers", ProviderProtocol::gnome},
          SearchProviderFolder{"/usr/share/krunner/dbusplugins", ProviderProtocol::krunner}));

  // A set dataHome takes the place of the one under home. In the list of data folders the relative
  // entry is dropped, and the slash at the end of "/opt/share/" doesn't get doubled in the result.
  environment.dataHome = "/data";
  environment.dataDirs = "relative:/opt/share/";
  EXPECT_THAT(
      searchProviderFolders(environment),
      ElementsAre(Field(&SearchProviderFolder::path, "/data/gnome-shell/search-providers"),
                  Field(&SearchProviderFolder::path, "/data/krunner/dbusplugins"),
                  Field(&SearchProviderFolder::path, "/opt/share/gnome-shell/search-providers"),
                  Field(&SearchProviderFolder::path, "/opt/share/krunner/dbusplugins")));
}

// A user's data folder over a system one, each with both kinds of provider folder.
TEST(SearchProviderScannerTest, TheFirstFileWithAnIdDecides) {
  TempDir dir;
  // The subfolders here must match the paths given to dir.write() below, or the scan would find
  // nothing.
  auto folder = [&](const std::string& data, ProviderProtocol protocol) {
    return SearchProviderFolder{
        (dir / data /
         (protocol == ProviderProtocol::gnome ? "gnome-shell/search-providers"
                                              : "krunner/dbusplugins"))
            .string(),
        protocol};
  };
  // The order is the precedence: both of the user's folders come before the system ones.
  std::vector<SearchProviderFolder> folders = {
      folder("home", ProviderProtocol::gnome), folder("home", ProviderProtocol::krunner),
      folder("usr", ProviderProtocol::gnome), folder("usr", ProviderProtocol::krunner)};

  // The user's copy replaces the system one; a user's broken copy hides it too.
  dir.write("home/gnome-shell/search-providers/calc.ini", gnomeFile("mine.desktop", "org.a.b"));
  dir.write("usr/gnome-shell/search-providers/calc.ini", gnomeFile("theirs.desktop", "org.a.b"));
  // This one lacks its DesktopId, BusName and ObjectPath. It still claims the id "files", so the
  // complete system copy is neither listed nor reported.
  dir.write("home/gnome-shell/search-providers/files.ini", "[Shell Search Provider]\nVersion=2\n");
  dir.write("usr/gnome-shell/search-providers/files.ini", gnomeFile("files.desktop", "org.a.b"));
  // Files of another protocol version are skipped without a word.
  dir.write("usr/gnome-shell/search-providers/old.ini",
            "[Shell Search Provider]\nDesktopId=old.desktop\nBusName=org.a.b\n"
            "ObjectPath=/a\nVersion=1\n");
  // A wrong extension, and a folder whose name ends in .ini: both must be passed over without
  // becoming a provider or a problem.
  dir.write("usr/gnome-shell/search-providers/notes.txt", gnomeFile("notes.desktop", "org.a.b"));
  dir.write("usr/gnome-shell/search-providers/folder.ini/inside.ini", "");
  dir.write("usr/krunner/dbusplugins/baloo.desktop", krunnerFile("Files"));
  // The service name has an empty part between its two dots, which D-Bus does not allow in a bus
  // name.
  dir.write("home/krunner/dbusplugins/broken.desktop",
            "[Desktop Entry]\nX-Plasma-API=DBus\nX-Plasma-DBusRunner-Service=org..x\n");

  auto scan = scanSearchProviders(folders, {});
  std::vector<std::string> ids;
  // KRunner's provider has no desktop id, so its name is shown in that place, giving
  // "baloo=Files".
  for (const auto& provider : scan.providers)
    ids.push_back(provider.id + "=" +
                  (provider.desktopId.empty() ? provider.name : provider.desktopId));
  EXPECT_THAT(ids, ElementsAre("calc=mine.desktop", "baloo=Files"));
  // Problems come in folder order. The old version and the hidden system copies are not among
  // them.
  ASSERT_EQ(scan.malformed.size(), 2u);
  EXPECT_EQ(scan.malformed[0].path, (dir / "home/gnome-shell/search-providers/files.ini").string());
  EXPECT_EQ(scan.malformed[1].path, (dir / "home/krunner/dbusplugins/broken.desktop").string());
  for (const auto& problem : scan.malformed)
    EXPECT_FALSE(problem.reason.empty()) << problem.path;

  // Missing folders are simply empty.
  EXPECT_EQ(scanSearchProviders({folder("nowhere", ProviderProtocol::gnome)}, {}),
            SearchProviderScan{});
}

}  // namespace
}  // namespace orvik
