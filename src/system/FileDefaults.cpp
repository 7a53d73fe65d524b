/*
 * Reads are answered from this run's changes first, then from the parsed file. Whatever neither
 * can settle raises a flag that nothing here lowers, so a caller should look at it after its last
 * read or change.
 */
#include "system/FileDefaults.h"

#include "stores/UserFolders.h"

namespace orvik {

std::optional<std::string> FileDefaults::userSettingsFile(const RuntimeEnvironment& environment) {
  // Where the folders would fall back on a guess, the Qt program decides.
  if (!environment.configHome.empty() && !environment.configHome.starts_with('/'))
    return std::nullopt;
  if (environment.configHome.empty() && !environment.home.starts_with('/')) return std::nullopt;
  return settingsFileIn(environment.userFolders()).string();
}

FileDefaults FileDefaults::forUser(const RuntimeEnvironment& environment) {
  const auto path = userSettingsFile(environment);
  // An empty file in place of `unknown()` would report each key as absent, and the flag would stay
  // down.
  return FileDefaults(path ? IniSettingsFile::read(*path) : IniSettingsFile::unknown());
}

std::optional<std::string> FileDefaults::stringValue(std::string_view key) const {
  // A removed key is found here holding nothing, which hides the file's value.
  if (const auto change = changes_.find(key); change != changes_.end()) return change->second;
  IniValue value = file_.value(key);
  switch (value.kind) {
    case IniValue::Kind::text:
      return std::move(value.text);
    case IniValue::Kind::absent:
      return std::nullopt;
    case IniValue::Kind::unsure:
      break;
  }
  needsFullSettings_ = true;
  return std::nullopt;
}

void FileDefaults::setString(std::string_view key, std::string value) {
  needsFullSettings_ = true;
  changes_.insert_or_assign(std::string(key), std::move(value));
}

void FileDefaults::remove(std::string_view key) {
  needsFullSettings_ = true;
  // Erasing the entry instead would uncover the file's value again.
  changes_.insert_or_assign(std::string(key), std::nullopt);
}

}  // namespace orvik
