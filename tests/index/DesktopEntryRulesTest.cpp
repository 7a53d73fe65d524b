/*
 * Checks the freedesktop.org rules for application entries: whether an entry is shown in the
 * current desktops, what its id is, and which folders are searched in what order. The desktop
 * lists, home folder and data directories are all passed in as arguments, so the results don't
 * depend on the session running the tests.
 */
#include "index/DesktopEntryRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace orvik {
namespace {

using ::testing::ElementsAre;
using List = std::vector<std::string>;

// When no current desktop is named in either list, a non-empty onlyShowIn hides the entry and an
// empty one shows it. That is why {\"KDE\"} hides it even when there is no current desktop.
TEST(DesktopEntryRulesTest, ShownInTheCurrentDesktops) {
  struct Case {
    List onlyShowIn, notShowIn, current;
    bool shown;
  } cases[] = {
      {{}, {}, {}, true},
      {{}, {}, {"GNOME"}, true},
      {{"KDE"}, {}, {"GNOME"}, false},
      {{"KDE"}, {}, {}, false},
      {{"GNOME", "KDE"}, {}, {"ubuntu", "GNOME"}, true},
      {{}, {"GNOME"}, {"ubuntu", "GNOME"}, false},
      {{}, {"KDE"}, {"GNOME"}, true},
      // The first current desktop named in either list decides.
      {{"GNOME"}, {"ubuntu"}, {"ubuntu", "GNOME"}, false},
      {{"ubuntu"}, {"GNOME"}, {"ubuntu", "GNOME"}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shownInDesktops(c.onlyShowIn, c.notShowIn, c.current), c.shown)
        << ::testing::PrintToString(c.onlyShowIn) << " " << ::testing::PrintToString(c.notShowIn)
        << " in " << ::testing::PrintToString(c.current);
  }
  EXPECT_THAT(splitDesktopList("ubuntu:GNOME"), ElementsAre("ubuntu", "GNOME"));
  // Empty parts are dropped, so stray or doubled colons don't produce a desktop with an empty
  // name.
  EXPECT_THAT(splitDesktopList(":KDE::"), ElementsAre("KDE"));
  EXPECT_TRUE(splitDesktopList("").empty());
}

TEST(DesktopEntryRulesTest, IdsReplaceFolderSeparators) {
  EXPECT_EQ(desktopFileID("firefox.desktop"), "firefox.desktop");
  EXPECT_EQ(desktopFileID("kde4/konsole.desktop"), "kde4-konsole.desktop");
  EXPECT_EQ(desktopFileID("a/b/c.desktop"), "a-b-c.desktop");
}

// The order is data home, data directories, then extras, and a repeated folder keeps its first
// place. A relative data home falls back to the default under the home folder, while a relative
// data directory is just dropped. The trailing slash in \"/usr/share/\" must not lead to a doubled
// one.
TEST(DesktopEntryRulesTest, FoldersFollowTheBaseDirectoryRules) {
  struct Case {
    const char* label;
    std::string dataHome, dataDirs;
    List extras, folders;
  } cases[] = {
      {"defaults",
       "",
       "",
       {},
       {"/home/ana/.local/share/applications", "/usr/local/share/applications",
        "/usr/share/applications"}},
      {"set",
       "/data",
       "/opt/share:/usr/share/",
       {},
       {"/data/applications", "/opt/share/applications", "/usr/share/applications"}},
      {"relative values ignored",
       "rel",
       "rel/share:/usr/share",
       {},
       {"/home/ana/.local/share/applications", "/usr/share/applications"}},
      {"duplicates once", "/usr/share", "/usr/share:/usr/share", {}, {"/usr/share/applications"}},
      {"extras last, once",
       "",
       "/usr/share:/var/lib/flatpak/exports/share",
       {"/var/lib/flatpak/exports/share/applications", "/var/lib/snapd/desktop/applications"},
       {"/home/ana/.local/share/applications", "/usr/share/applications",
        "/var/lib/flatpak/exports/share/applications", "/var/lib/snapd/desktop/applications"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(desktopEntryFolders("/home/ana", c.dataHome, c.dataDirs, c.extras), c.folders)
        << c.label;
  EXPECT_THAT(packageExportFolders("/home/ana"),
              ElementsAre("/home/ana/.local/share/flatpak/exports/share/applications",
                          "/var/lib/flatpak/exports/share/applications",
                          "/var/lib/snapd/desktop/applications"));
}

}  // namespace
}  // namespace orvik
