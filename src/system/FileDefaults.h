#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/Defaults.h"
#include "system/IniSettingsFile.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {

// The user's settings for a command that runs once and exits, read from the settings file
// without the toolkit and never written back. A read the file cannot answer for certain, and any
// change, is remembered in `needsFullSettings()`: the command should then hand its work to the
// full program rather than act on a guess or drop a change. Changes are kept in memory so that
// later reads in the same run see them. Main thread.
class FileDefaults : public Defaults {
 public:
  explicit FileDefaults(IniSettingsFile file) : file_(std::move(file)) {}

  // The user's settings file ($XDG_CONFIG_HOME/Orvik/Orvik.conf), or nothing when `environment`
  // does not locate it for certain (a relative XDG_CONFIG_HOME, no home folder).
  static std::optional<std::string> userSettingsFile(const RuntimeEnvironment& environment);
  // The user's settings; every read is unsure when the file cannot be located.
  static FileDefaults forUser(const RuntimeEnvironment& environment);

  // An unsure read gives nothing.
  std::optional<std::string> stringValue(std::string_view key) const override;
  void setString(std::string_view key, std::string value) override;
  void remove(std::string_view key) override;

  bool needsFullSettings() const { return needsFullSettings_; }

 private:
  IniSettingsFile file_;
  // Changes made in this run: a value, or nothing for a removed key.
  std::map<std::string, std::optional<std::string>, std::less<>> changes_;
  mutable bool needsFullSettings_ = false;
};

}  // namespace orvik
