#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "stores/UserFolders.h"
#include "stores/WellKnownFolders.h"
#include "text/FuzzyText.h"

namespace orvik {

// Where each special folder is on this desktop and what it is called there. Plain value.
struct SpecialFolderTable {
  std::string home;
  std::vector<SpecialFolder> offered;                 // the folders this desktop has, fixed order
  std::map<SpecialFolder, std::string> names;         // every folder; English where none is known
  std::map<SpecialFolder, std::string> locations;     // absolute path, or a URL such as "trash:///"
  std::map<SpecialFolder, std::string> displayPaths;  // where it is, home written "~"
  std::map<SpecialFolder, FuzzyText> matches;         // offered folders' names folded for matching
};

// The entries of an XDG user-dirs file ("XDG_DESKTOP_DIR="$HOME/Schreibtisch""), keyed by the
// part between "XDG_" and "_DIR" ("DESKTOP"), as absolute paths with "$HOME" expanded. Lines
// that are not such an entry, or name a relative path, are ignored; a later line wins.
std::map<std::string, std::string> parseUserDirs(std::string_view text, std::string_view home);

// Builds the table from the home folder, the data folder and the user-dirs text (empty when the
// file is missing). A folder the user-dirs text names is called by its last path component, so a
// German desktop's Desktop is "Schreibtisch"; the others keep their English names.
SpecialFolderTable buildSpecialFolderTable(std::string_view home, std::string_view dataHome,
                                           std::string_view userDirsText);

// Reads the user-dirs file of `folders` and builds the table from it.
SpecialFolderTable specialFolderTableFor(const UserFolders& folders);

// A special folder as the palette shows and opens it. Plain value.
struct LocatedFolder {
  SpecialFolder folder;
  std::string localizedName;  // the English name where the desktop gives none
  std::string folderURL;      // an absolute path, or a URL such as "trash:///"
  std::string displayPath;    // where it is, home written "~"
  bool operator==(const LocatedFolder&) const = default;
};

LocatedFolder locatedFolder(const SpecialFolderTable& table, SpecialFolder folder);

}  // namespace orvik
