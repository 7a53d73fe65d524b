/*
 * Picks the per-user base folders from the values passed in, then derives each path by joining
 * names onto them, without looking at the disk or checking that anything exists.
 */
#include "stores/UserFolders.h"

namespace orvik {
namespace {

std::filesystem::path baseFolder(const std::optional<std::string>& value,
                                 const std::filesystem::path& fallback) {
  // A relative value such as "data" would otherwise mean a different folder for each directory the
  // program is started from.
  if (value && !value->empty() && std::filesystem::path(*value).is_absolute()) return *value;
  return fallback;
}

}  // namespace

UserFolders userFoldersFrom(const std::string& home, const std::optional<std::string>& xdgDataHome,
                            const std::optional<std::string>& xdgConfigHome) {
  std::filesystem::path homePath(home);
  // With `home` "/home/u" and neither XDG value set, this gives "/home/u/.local/share" and
  // "/home/u/.config".
  return {homePath, baseFolder(xdgDataHome, homePath / ".local" / "share"),
          baseFolder(xdgConfigHome, homePath / ".config")};
}

std::filesystem::path supportFolderIn(const UserFolders& folders) {
  return folders.dataHome / "Orvik";
}

std::filesystem::path settingsFileIn(const UserFolders& folders) {
  return folders.configHome / "Orvik" / "Orvik.conf";
}

std::filesystem::path shellApplicationStateIn(const UserFolders& folders) {
  return folders.dataHome / "gnome-shell" / "application_state";
}

std::filesystem::path userDirsFileIn(const UserFolders& folders) {
  return folders.configHome / "user-dirs.dirs";
}

}  // namespace orvik
