#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "stores/SpecialFolder.h"
#include "stores/UserFolders.h"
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

// Installs the process-wide table. Start-up calls it once, before the first lookup below; once
// the table is in use it never changes, and a later call returns false.
bool configureSpecialFolders(SpecialFolderTable table);

// Process-wide lookups, read-only after the first use (any thread). Without a configured table,
// the first use builds one from the account's home folder and English names.

// The folders this desktop can offer, in their fixed order.
const std::vector<SpecialFolder>& offeredFolders();
// The folder's localized name; the English name where the desktop gives none.
const std::string& localizedName(SpecialFolder folder);
// Where the folder is: an absolute path, or a URL such as "trash:///".
std::string folderURL(SpecialFolder folder);
// The location as shown to the user, with the home folder written "~".
std::string displayPath(SpecialFolder folder);
// The localized names folded for the matcher.
const std::map<SpecialFolder, FuzzyText>& folderMatches();

}  // namespace orvik
