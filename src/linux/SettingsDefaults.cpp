/*
 * Keeps string settings in an INI file through QSettings and syncs around each access: a read
 * syncs first, to pick up what another program has written, and a change syncs afterwards, to
 * reach the file at once.
 */
#include "linux/SettingsDefaults.h"

#include <QStandardPaths>
#include <QStringList>

namespace orvik {
namespace {

QString toKey(std::string_view key) {
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

SettingsDefaults::SettingsDefaults() : SettingsDefaults(defaultFile()) {}

SettingsDefaults::SettingsDefaults(const QString& file) : settings_(file, QSettings::IniFormat) {}

QString SettingsDefaults::defaultFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Orvik/Orvik.conf");
}

std::optional<std::string> SettingsDefaults::stringValue(std::string_view key) const {
  settings_.sync();
  QVariant value = settings_.value(toKey(key));
  // A missing key gives nothing, which a caller can tell apart from an empty text.
  if (!value.isValid()) return std::nullopt;
  // A hand-written value with unquoted commas reads back as a list; keep it as the text it was.
  if (value.typeId() == QMetaType::QStringList) {
    // An unquoted `a,b` arrives as the two items a and b and is joined to `a,b` again.
    return value.toStringList().join(QLatin1Char(',')).toStdString();
  }
  return value.toString().toStdString();
}

void SettingsDefaults::setString(std::string_view key, std::string value) {
  settings_.setValue(toKey(key), QString::fromStdString(value));
  settings_.sync();
}

void SettingsDefaults::remove(std::string_view key) {
  settings_.remove(toKey(key));
  settings_.sync();
}

}  // namespace orvik
