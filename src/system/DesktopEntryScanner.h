#pragma once

#include <string>
#include <vector>

#include "index/AppEntry.h"
#include "index/AppSource.h"

namespace orvik {

// The environment values that decide where desktop entries are read from and which are shown.
struct DesktopEnvironment {
  std::string home;            // HOME
  std::string dataHome;        // XDG_DATA_HOME
  std::string dataDirs;        // XDG_DATA_DIRS
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP, colon-separated

  static DesktopEnvironment fromProcess();
};

// The applications folders for `environment`, highest precedence first; the Flatpak and Snap
// export folders are included when they exist.
std::vector<std::string> desktopApplicationFolders(const DesktopEnvironment& environment);

// Every application desktop entry below `folders` that should be shown in `currentDesktops`:
// the first file found for a desktop-file id decides for that id (so a user's hidden copy
// hides the system one), names are told apart and the list is sorted by name. Unreadable or
// malformed files are skipped. Only reads files: any thread.
std::vector<AppEntry> scanDesktopEntries(const std::vector<std::string>& folders,
                                         const std::vector<std::string>& currentDesktops);

// The desktop entries of `environment` as the model's application source.
AppSource desktopEntrySource(const DesktopEnvironment& environment);

}  // namespace orvik
