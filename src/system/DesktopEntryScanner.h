#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "index/AppEntry.h"
#include "index/AppSource.h"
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

// The same with the process's PATH and message locale, read once for the scan.
std::vector<AppEntry> scanDesktopEntries(const std::vector<std::string>& folders,
                                         const std::vector<std::string>& currentDesktops);

// The whole of a desktop entry or similar key file, read into `buffer`, which may be reused from
// file to file and only ever grows; nothing when it cannot be read or exceeds 16 MiB.
std::optional<std::string_view> readEntryFile(const char* path, std::string& buffer);

// The desktop entries of `environment` as the model's application source.
AppSource desktopEntrySource(const DesktopEnvironment& environment);

}  // namespace orvik
