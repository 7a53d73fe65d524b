#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace orvik {

// The per-user base folders, computed from environment values the caller reads and passes in
// (the core itself reads no environment). Plain value; any thread.
struct UserFolders {
  std::filesystem::path home;
  std::filesystem::path dataHome;    // $XDG_DATA_HOME, or ~/.local/share
  std::filesystem::path configHome;  // $XDG_CONFIG_HOME, or ~/.config
  bool operator==(const UserFolders&) const = default;
};

// An unset, empty or relative XDG value falls back to its default under `home`, as the XDG base
// directory rules ask.
UserFolders userFoldersFrom(const std::string& home, const std::optional<std::string>& xdgDataHome,
                            const std::optional<std::string>& xdgConfigHome);

// Where Orvik keeps its stores: "Orvik" inside the data folder.
std::filesystem::path supportFolderIn(const UserFolders& folders);

// The user's settings, "Orvik/Orvik.conf" inside the config folder.
std::filesystem::path settingsFileIn(const UserFolders& folders);

// GNOME Shell's record of how much each application was used.
std::filesystem::path shellApplicationStateIn(const UserFolders& folders);

// The XDG user-directories file naming Desktop, Documents and the other well-known folders.
std::filesystem::path userDirsFileIn(const UserFolders& folders);

}  // namespace orvik
