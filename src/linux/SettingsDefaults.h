#pragma once

#include <QSettings>
#include <QString>

#include "platform/Defaults.h"

namespace orvik {

// The user's settings in an INI file, by default $XDG_CONFIG_HOME/Orvik/Orvik.conf
// (~/.config/Orvik/Orvik.conf). Every change is written through at once. Main thread.
class SettingsDefaults : public Defaults {
 public:
  SettingsDefaults();
  explicit SettingsDefaults(const QString& file);

  static QString defaultFile();

  std::optional<std::string> stringValue(std::string_view key) const override;
  void setString(std::string_view key, std::string value) override;
  void remove(std::string_view key) override;

 private:
  mutable QSettings settings_;
};

}  // namespace orvik
