#pragma once

#include <optional>
#include <string>

#include "stores/UserFolders.h"
#include "system/DesktopEntryScanner.h"
#include "system/MessageLanguages.h"

namespace orvik {

// The environment values Orvik reads, taken once at start so that nothing below reads the
// process environment itself. Plain value.
struct RuntimeEnvironment {
  std::string home;            // HOME
  std::string dataHome;        // XDG_DATA_HOME (may be empty)
  std::string configHome;      // XDG_CONFIG_HOME (may be empty)
  std::string dataDirs;        // XDG_DATA_DIRS (may be empty)
  std::string runtimeDir;      // XDG_RUNTIME_DIR (may be empty)
  std::string currentDesktop;  // XDG_CURRENT_DESKTOP, colon-separated
  std::string locale;          // the user's locale for numbers, e.g. "de_DE.UTF-8"
  std::string waylandDisplay;  // WAYLAND_DISPLAY (empty outside a Wayland session)

  // Where programs are looked for, and the language of translated names.
  std::optional<std::string> path;  // PATH (nothing when unset)
  MessageLocale messageLocale;

  // The compositor's own IPC, where it offers one (empty elsewhere).
  std::string swaySocket;        // SWAYSOCK
  std::string hyprlandInstance;  // HYPRLAND_INSTANCE_SIGNATURE

  std::string cacheHome = {};  // XDG_CACHE_HOME (may be empty)

  static RuntimeEnvironment fromProcess();
  UserFolders userFolders() const { return userFoldersFrom(home, dataHome, configHome); }
  // What decides which desktop entries are read and shown.
  DesktopEnvironment desktopEnvironment() const {
    return {home, dataHome, dataDirs, currentDesktop, path, messageLocale, cacheHome};
  }
};

// The process environment that decides the palette's rows: the folders, the desktop and the
// locales. A launcher answers `orvik query` only for clients whose key equals its own, so a warm
// answer is always the one a cold look-up in the client's environment would give.
std::string queryEnvironmentKey();

// The locale numbers are formatted in: LC_ALL, else LC_NUMERIC, else LANG; "en_US" for the
// C locale or when none is set.
std::string numberLocaleFrom(const std::string& lcAll, const std::string& lcNumeric,
                             const std::string& lang);

}  // namespace orvik
