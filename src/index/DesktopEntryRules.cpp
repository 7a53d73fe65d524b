/*
 * Works out which folders hold desktop entries, what id an entry gets from its path, and whether
 * an entry is shown in the current desktops. It works on strings and paths alone and never touches
 * the disk, so the caller has to check which of the export folders exist before passing them on as
 * extras. Folder order is precedence, so each function appends and none sorts.
 */
#include "index/DesktopEntryRules.h"

#include <algorithm>

namespace orvik {

namespace fs = std::filesystem;

// Empty items are dropped, so "ubuntu::GNOME" gives "ubuntu" and "GNOME", and an empty list gives
// nothing.
std::vector<std::string> splitDesktopList(std::string_view list) {
  std::vector<std::string> parts;
  while (!list.empty()) {
    auto colon = list.find(':');
    auto part = list.substr(0, colon);
    if (!part.empty()) parts.emplace_back(part);
    // Must come before the step below: npos + 1 wraps to 0, which would remove nothing and loop
    // forever.
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return parts;
}

bool shownInDesktops(const std::vector<std::string>& onlyShowIn,
                     const std::vector<std::string>& notShowIn,
                     const std::vector<std::string>& currentDesktops) {
  auto names = [](const std::vector<std::string>& list, const std::string& desktop) {
    return std::find(list.begin(), list.end(), desktop) != list.end();
  };
  for (const auto& desktop : currentDesktops) {
    // OnlyShowIn is tested first, so a desktop named in both lists shows the entry. With current
    // desktops "ubuntu" and "GNOME" and GNOME in NotShowIn, "ubuntu" decides nothing and "GNOME"
    // then hides it.
    if (names(onlyShowIn, desktop)) return true;
    if (names(notShowIn, desktop)) return false;
  }
  return onlyShowIn.empty();
}

std::string desktopFileID(const fs::path& relativePath) {
  std::string id = relativePath.generic_string();
  std::replace(id.begin(), id.end(), '/', '-');
  return id;
}

std::vector<std::string> dataSubfolders(const std::string& home, const std::string& dataHome,
                                        const std::string& dataDirs, std::string_view subfolder) {
  std::vector<std::string> folders;
  auto add = [&](const fs::path& dataFolder) {
    if (!dataFolder.is_absolute()) return;
    // Normalized before comparing, so "/usr/share" and "/usr//share" count as one folder, kept at
    // its first and highest place.
    std::string folder = (dataFolder / subfolder).lexically_normal().string();
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  };
  fs::path userData = dataHome;
  // With no usable data folder and no home, userData stays relative and add() drops it.
  if (!userData.is_absolute() && !home.empty()) userData = fs::path(home) / ".local/share";
  add(userData);
  auto systemData = splitDesktopList(dataDirs);
  // The defaults also apply when the variable is set but holds no absolute path; one absolute path
  // is enough to keep the list.
  if (std::none_of(systemData.begin(), systemData.end(),
                   [](const std::string& d) { return fs::path(d).is_absolute(); }))
    systemData = {"/usr/local/share", "/usr/share"};
  for (const auto& folder : systemData)
    add(folder);
  return folders;
}

std::vector<std::string> desktopEntryFolders(const std::string& home, const std::string& dataHome,
                                             const std::string& dataDirs,
                                             const std::vector<std::string>& presentExtras) {
  std::vector<std::string> folders = dataSubfolders(home, dataHome, dataDirs, "applications");
  // Extras come last, so they never outrank a folder the variables already name.
  for (const auto& extra : presentExtras) {
    std::string folder = fs::path(extra).lexically_normal().string();
    if (fs::path(folder).is_absolute() &&
        std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  return folders;
}

std::vector<std::string> packageExportFolders(const std::string& home) {
  std::vector<std::string> folders;
  if (!home.empty())
    folders.push_back(
        (fs::path(home) / ".local/share/flatpak/exports/share/applications").string());
  folders.push_back("/var/lib/flatpak/exports/share/applications");
  folders.push_back("/var/lib/snapd/desktop/applications");
  return folders;
}

}  // namespace orvik
