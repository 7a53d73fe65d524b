#include "system/FileDefaults.h"

namespace orvik {

std::optional<std::string> FileDefaults::userSettingsFile(const RuntimeEnvironment& environment) {
  constexpr std::string_view kRelativePath = "/Orvik/Orvik.conf";
  if (!environment.configHome.empty()) {
    if (!environment.configHome.starts_with('/')) return std::nullopt;
    return environment.configHome + std::string(kRelativePath);
  }
  if (!environment.home.starts_with('/')) return std::nullopt;
  return environment.home + "/.config" + std::string(kRelativePath);
}

FileDefaults FileDefaults::forUser(const RuntimeEnvironment& environment) {
  const auto path = userSettingsFile(environment);
  return FileDefaults(path ? IniSettingsFile::read(*path) : IniSettingsFile::unknown());
}

std::optional<std::string> FileDefaults::stringValue(std::string_view key) const {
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
  changes_.insert_or_assign(std::string(key), std::nullopt);
}

}  // namespace orvik
