#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "index/AppEntry.h"
#include "index/AppSource.h"
#include "system/AppIndexRecord.h"
#include "system/FileStamp.h"
#include "system/MessageLanguages.h"
#include "system/ProgramSearch.h"

namespace orvik {

// The environment values that decide where desktop entries are read from and which are shown.
struct DesktopEnvironment {
  std::string home;            // HOME
  std::string dataHome;        // XDG_DATA_HOME
  std::string dataDirs;        // XDG_DATA_DIRS
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP, colon-separated

  // Where Exec and TryExec programs are looked for (PATH, nothing when unset), and which
  // translations of the names are shown.
  std::optional<std::string> path = std::nullopt;
  MessageLocale messageLocale{};
  // Where the index of the entries is kept between runs (XDG_CACHE_HOME; HOME's ".cache" when
  // that is empty or not absolute; nowhere when both are empty).
  std::string cacheHome = {};

  static DesktopEnvironment fromProcess();
};

// The applications folders for `environment`, highest precedence first; the Flatpak and Snap
// export folders are included when they exist.
std::vector<std::string> desktopApplicationFolders(const DesktopEnvironment& environment);

// Every application desktop entry below `folders` that should be shown in `currentDesktops`:
// the first file found for a desktop-file id decides for that id (so a user's hidden copy
// hides the system one), names are told apart and the list is sorted by name. Unreadable or
// malformed files are skipped. An entry is shown only when `programSearch` finds its TryExec and
// Exec programs; its name is the translation for the first of `languages` it has. Only reads
// files: any thread.
std::vector<AppEntry> scanDesktopEntries(const std::vector<std::string>& folders,
                                         const std::vector<std::string>& currentDesktops,
                                         const ProgramSearch& programSearch,
                                         const std::vector<std::string>& languages);

// What a scan found, and what it read to find it.
struct DesktopEntryScan {
  std::vector<AppEntry> apps;
  AppIndexRecord record;
  std::size_t filesRead = 0;  // desktop files read rather than taken from an earlier scan
  bool listedAgain = false;   // whether the folders were listed rather than taken from it
  bool changed = false;       // whether `record` differs from the earlier scan's
};

// The same, reusing what `previous` read from each desktop file whose stamp is unchanged, and
// its listing while no folder listed changed; everything is read when it was made for other
// folders, desktops or languages. Whether programs are installed is always asked afresh. Files
// and folders changed at or after `settledLimit` (nanoseconds since the epoch) are recorded as
// unsettled, so that the next scan reads them again.
DesktopEntryScan scanDesktopEntries(const std::vector<std::string>& folders,
                                    const std::vector<std::string>& currentDesktops,
                                    const ProgramSearch& programSearch,
                                    const std::vector<std::string>& languages,
                                    std::optional<AppIndexRecord> previous,
                                    std::int64_t settledLimit);

// The same with the process's PATH and message locale, read once for the scan.
std::vector<AppEntry> scanDesktopEntries(const std::vector<std::string>& folders,
                                         const std::vector<std::string>& currentDesktops);

// The whole of a desktop entry or similar key file, read into `buffer`, which may be reused from
// file to file and only ever grows; nothing when it cannot be read or exceeds 16 MiB. `stamp`,
// when given, receives the opened file's stamp, taken before it is read.
std::optional<std::string_view> readEntryFile(const char* path, std::string& buffer,
                                              FileStamp* stamp = nullptr);

// The desktop entries of `environment` as the model's application source. Each scan goes through
// the index cache in `environment`'s cache folder, where there is one.
AppSource desktopEntrySource(const DesktopEnvironment& environment);

}  // namespace orvik
