#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LoginItems.h"

namespace orvik {

// Starting Orvik at login through an XDG autostart entry: what an entry's text means, the text
// Orvik writes, and where Orvik counts as installed. Pure functions; any thread.

// The status an autostart entry gives: `entryText` is the file's text, nothing when there is no
// file; `installed` says whether an installed Orvik (its desktop entry) exists. A file the desktop
// would refuse to read, or one that runs nothing, starts nothing, so it counts as not registered.
LoginItemStatus loginItemStatus(const std::optional<std::string>& entryText, bool installed);

// The autostart entry that runs `command` (the program's absolute path, then its arguments) at
// login. Nothing when an argument cannot stand in a desktop entry (a line break, a NUL byte, or
// text that is not UTF-8).
std::optional<std::string> autostartEntryText(const std::vector<std::string>& command);

// The Exec value for `command`: each argument quoted where the desktop's parser needs it, and
// escaped for the key file. Nothing in the same cases as above.
std::optional<std::string> execValue(const std::vector<std::string>& command);

// Whether `executable` (an absolute, resolved path) lies in a bin folder where packages and
// installs put programs: under /usr (so /usr/local too), /opt, or the user's ~/.local.
bool isInstalledExecutablePath(std::string_view executable, std::string_view home);

// A program that shows the desktop's list of what starts at login.
struct StartupSettingsTool {
  std::string program;
  std::vector<std::string> arguments;
  bool operator==(const StartupSettingsTool&) const = default;
};

// The tools to try, best first, on the desktops named in XDG_CURRENT_DESKTOP order: Plasma's own
// settings page on KDE, then GNOME Tweaks wherever it is installed. When none of them can be
// started, the autostart folder opened in the file manager stands in.
std::vector<StartupSettingsTool> startupSettingsTools(const std::vector<std::string>& desktops);

}  // namespace orvik
