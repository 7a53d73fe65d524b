/*
 * Checks how the text of a user-dirs file becomes the table of special folders, with a name, a
 * location, a display path and a folded match text for each. The tests begin at the parser, which
 * maps XDG keys to absolute paths, go on to tables built from a home folder, a data folder and
 * such text, and end with an account whose text is read from its config folder. The parser and
 * builder tests work on plain strings, so none of the folders they name has to exist.
 */
#include "stores/FolderTables.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace orvik::testing {
namespace {

using Folder = SpecialFolder;

TEST(UserDirs, ParsesEntriesTheWayTheDesktopWritesThem) {
  // Each line tries one rule. Indentation, spaces around the equals sign and a trailing slash are
  // tolerated, and an escaped quote stays part of the path. A relative path, an unterminated value
  // and a commented line yield no entry. $HOMEWORK/x is dropped as well, because $HOME counts only
  // when a slash or the end of the value follows it.
  auto dirs = parseUserDirs(R"(# This file is written by xdg-user-dirs-update
XDG_DESKTOP_DIR="$HOME/Schreibtisch"
  XDG_DOWNLOAD_DIR = "$HOME/Downloads/"
XDG_MUSIC_DIR="/media/music"
XDG_PICTURES_DIR="$HOME/Mes \"Photos\""
XDG_VIDEOS_DIR="$HOME"
XDG_TEMPLATES_DIR="Templates"
XDG_PUBLICSHARE_DIR="$HOMEWORK/x"
XDG_DOCUMENTS_DIR="$HOME/unterminated
#XDG_DOCUMENTS_DIR="$HOME/commented"
XDG_MUSIC_DIR="$HOME/Musik")",
                            "/home/anna/");
  // MUSIC is set twice and the later line wins. The home folder was passed with a trailing slash,
  // yet the results hold single slashes, and $HOME alone gives /home/anna.
  std::map<std::string, std::string> expected = {
      {"DESKTOP", "/home/anna/Schreibtisch"},
      {"DOWNLOAD", "/home/anna/Downloads"},
      {"MUSIC", "/home/anna/Musik"},
      {"PICTURES", "/home/anna/Mes \"Photos\""},
      {"VIDEOS", "/home/anna"},
  };
  EXPECT_EQ(dirs, expected);
}

TEST(SpecialFolderTable, EnglishDesktopWithoutUserDirs) {
  auto table = buildSpecialFolderTable("/home/sam", "/home/sam/.local/share", "");
  EXPECT_EQ(table.offered,
            (std::vector<Folder>{Folder::home, Folder::desktop, Folder::documents,
                                 Folder::downloads, Folder::pictures, Folder::music, Folder::movies,
                                 Folder::applications, Folder::trash}));
  struct Row {
    Folder folder;
    const char* name;
    const char* location;
    const char* shown;
  };
  // Trash is the row whose location is a URL and not a path; its display path still comes from the
  // data folder. The movies folder goes by the name Videos.
  const Row rows[] = {
      {Folder::home, "Home", "/home/sam", "~"},
      {Folder::desktop, "Desktop", "/home/sam/Desktop", "~/Desktop"},
      {Folder::documents, "Documents", "/home/sam/Documents", "~/Documents"},
      {Folder::downloads, "Downloads", "/home/sam/Downloads", "~/Downloads"},
      {Folder::pictures, "Pictures", "/home/sam/Pictures", "~/Pictures"},
      {Folder::music, "Music", "/home/sam/Music", "~/Music"},
      {Folder::movies, "Videos", "/home/sam/Videos", "~/Videos"},
      {Folder::applications, "Applications", "/home/sam/.local/share/applications",
       "~/.local/share/applications"},
      {Folder::trash, "Trash", "trash:///", "~/.local/share/Trash"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(rawValue(row.folder)));
    EXPECT_EQ(table.names.at(row.folder), row.name);
    EXPECT_EQ(table.locations.at(row.folder), row.location);
    EXPECT_EQ(table.displayPaths.at(row.folder), row.shown);
    EXPECT_EQ(table.matches.at(row.folder), FuzzyText::fold(row.name));
  }
  // The offered folders must follow the order of kAllSpecialFolders, so a change to that list has
  // to be matched in the table and in the expected list above.
  EXPECT_EQ(table.offered,
            std::vector<Folder>(kAllSpecialFolders.begin(), kAllSpecialFolders.end()));
}

TEST(SpecialFolderTable, GermanDesktopNamesFoldersByTheirUserDirs) {
  // The home folder ends in a slash here, and both the data folder and the downloads folder lie
  // outside it, so the shortening to ~ is tried on both kinds of path.
  auto table = buildSpecialFolderTable("/home/anna/", "/data",
                                       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                       "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n"
                                       "XDG_MUSIC_DIR=\"$HOME\"\n"
                                       "XDG_DOWNLOAD_DIR=\"/srv/anna/Downloads\"\n");
  // A folder takes its name from the last part of its path, so /home/anna/Schreibtisch is shown as
  // Schreibtisch.
  EXPECT_EQ(table.names.at(Folder::desktop), "Schreibtisch");
  EXPECT_EQ(table.locations.at(Folder::desktop), "/home/anna/Schreibtisch");
  EXPECT_EQ(table.displayPaths.at(Folder::desktop), "~/Schreibtisch") << "one slash after ~";
  EXPECT_EQ(table.matches.at(Folder::desktop), FuzzyText::fold("schreibtisch"));
  EXPECT_EQ(table.names.at(Folder::documents), "Dokumente");
  EXPECT_EQ(table.names.at(Folder::pictures), "Bilder");
  EXPECT_EQ(table.names.at(Folder::home), "Home");
  EXPECT_EQ(table.names.at(Folder::music), "Music") << "a folder set to home is switched off";
  EXPECT_EQ(table.displayPaths.at(Folder::music), "~");
  EXPECT_EQ(table.displayPaths.at(Folder::downloads), "/srv/anna/Downloads");
  EXPECT_EQ(table.displayPaths.at(Folder::applications), "/data/applications");
}

TEST(SpecialFolderTable, HomeIsOnlyAPrefixAtAFolderBoundary) {
  // /home/al is a textual prefix of /home/alice/Desktop, but not a parent folder of it. Comparing
  // characters alone would shorten the path to something like ~ice/Desktop.
  auto table = buildSpecialFolderTable("/home/al", "/home/al/.local/share",
                                       "XDG_DESKTOP_DIR=\"/home/alice/Desktop\"\n");
  EXPECT_EQ(table.displayPaths.at(Folder::desktop), "/home/alice/Desktop");

  // A home folder of / already ends in the separator, so joining must give /Desktop and not
  // //Desktop, and shortening must still put a slash after ~.
  auto rootHome = buildSpecialFolderTable("/", "/.local/share", "");
  EXPECT_EQ(rootHome.locations.at(Folder::desktop), "/Desktop");
  EXPECT_EQ(rootHome.displayPaths.at(Folder::desktop), "~/Desktop");
  EXPECT_EQ(rootHome.displayPaths.at(Folder::home), "~");
}

TEST(SpecialFolders, TheTableOfAnAccountComesFromItsUserDirsFile) {
  TempDir dir;
  dir.write("config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
  // The members are the home, data and config folders, in that order. Just the config folder gets
  // created, by the write above; the table is built from the paths without the other two being
  // there.
  UserFolders folders{dir.path() / "home", dir.path() / "data", dir.path() / "config"};
  auto home = (dir.path() / "home").string();

  const auto table = specialFolderTableFor(folders);
  EXPECT_EQ(locatedFolder(table, Folder::desktop),
            (LocatedFolder{Folder::desktop, "Bureau", home + "/Bureau", "~/Bureau"}));
  EXPECT_EQ(locatedFolder(table, Folder::trash).folderURL, "trash:///");
  EXPECT_EQ(table.offered.size(), 9u);
  EXPECT_EQ(table.matches.at(Folder::desktop), FuzzyText::fold("bureau"));

  TempDir elsewhere;
  UserFolders noFile{elsewhere.path(), elsewhere.path() / "data", elsewhere.path() / "config"};
  EXPECT_EQ(specialFolderTableFor(noFile).names.at(Folder::desktop), "Desktop")
      << "without the file every folder keeps its English name";
}

}  // namespace
}  // namespace orvik::testing
