#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// The desktop environments named by a colon-separated list such as "ubuntu:GNOME".
std::vector<std::string> splitDesktopList(std::string_view list);

// Whether an entry with these OnlyShowIn / NotShowIn lists is shown in the current desktops:
// the first current desktop named in either list decides; when none is, an entry limited to
// some desktops is not shown and any other is.
bool shownInDesktops(const std::vector<std::string>& onlyShowIn,
                     const std::vector<std::string>& notShowIn,
                     const std::vector<std::string>& currentDesktops);

// The desktop-file id of an entry: its path below the applications folder with each "/"
// replaced by "-" ("kde/konsole.desktop" is "kde-konsole.desktop").
std::string desktopFileID(const std::filesystem::path& relativePath);

// `subfolder` of the user's data folder and of each system data folder, in order of precedence,
// each once. Empty variables take their standard defaults; relative paths are ignored, as the
// base directory rules require.
std::vector<std::string> dataSubfolders(const std::string& home, const std::string& dataHome,
                                        const std::string& dataDirs, std::string_view subfolder);

// The folders to read desktop entries from, in order of precedence: the user's, each system
// data folder's, then the Flatpak and Snap export folders that exist but are not listed yet.
// Empty variables take their standard defaults; relative paths are ignored, as the base
// directory rules require.
std::vector<std::string> desktopEntryFolders(const std::string& home, const std::string& dataHome,
                                             const std::string& dataDirs,
                                             const std::vector<std::string>& presentExtras);

// The Flatpak and Snap export folders worth adding when they exist.
std::vector<std::string> packageExportFolders(const std::string& home);

}  // namespace orvik
