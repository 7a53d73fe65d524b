#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/FileStamp.h"

namespace orvik {

// What one desktop file says for the index, before its programs are looked for.
struct EntryReading {
  // False when the file is no application to offer here, whatever is installed: unreadable,
  // malformed, not an application, hidden, meant for other desktops, nameless.
  bool offered = false;
  std::string name;         // in the scan's languages
  std::string windowClass;  // StartupWMClass
  std::string tryExec;      // a program that must be installed; empty when none
  std::string execProgram;  // the first word of Exec; empty when there is no Exec line

  bool operator==(const EntryReading&) const = default;
};

// A path with the stamp it had when it was read. Unsettled stamps are never trusted again.
struct StampedPath {
  std::string path;
  FileStamp stamp;
  bool settled = false;

  bool operator==(const StampedPath&) const = default;
};

// A desktop file that decided its id (the first one found with it), and what it said.
struct ListedEntry {
  std::string desktopFileID;
  StampedPath file;
  EntryReading reading;

  bool operator==(const ListedEntry&) const = default;
};

// Everything a scan of the desktop entries read, and what decided it, so that the next scan
// has to read only what changed since. Plain value.
struct AppIndexRecord {
  // The inputs the readings depend on.
  std::vector<std::string> folders;
  std::vector<std::string> currentDesktops;
  std::vector<std::string> languages;
  // The folders listed, and links that led nowhere: while none of them changes, the same files
  // are found.
  std::vector<StampedPath> listing;
  // In the order found.
  std::vector<ListedEntry> entries;
  // The entries shown, as positions in `entries`, in the order of their names (by
  // `titleOrderName`): sorting is the dearest part of a scan, and while the same entries are
  // shown by the same names in the same order, its result is the same.
  std::string titleOrder;
  std::vector<std::uint32_t> shownOrder;

  bool operator==(const AppIndexRecord&) const = default;
};

}  // namespace orvik
