/*
 * Tells whether the desktop prefers dark colors and switches that preference. The portal's value
 * is read once at construction and then updated by its signal; GNOME's GSettings key serves when
 * the portal gave no value. toggle() writes only the GSettings key and reads it back to check, so
 * where a portal value is held, isDark() changes only once the portal's signal has arrived.
 */
#include "linux/DesktopAppearance.h"

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <cstring>
#include <optional>

namespace orvik {
namespace {

constexpr char kInterfaceSchema[] = "org.gnome.desktop.interface";
constexpr char kColorSchemeKey[] = "color-scheme";
constexpr char kPreferDark[] = "prefer-dark";
// Written when leaving dark, so switching back restores the desktop's default rather than asking
// for light.
constexpr char kDefault[] = "default";

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kPortalColorSchemeKey = QStringLiteral("color-scheme");
// Any other number counts as not dark.
constexpr uint kPortalPrefersDark = 1;

// GNOME's interface settings, or nothing where that schema (or its text key) is not installed:
// GSettings aborts the process on an unknown schema, so it is looked up first.
GSettings* interfaceSettings() {
  // The default source is borrowed and must not be released, whereas the schema looked up from it
  // is a reference of our own.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kInterfaceSchema, TRUE);
  if (!schema) return nullptr;
  GSettings* settings = nullptr;
  // Fetching a key the schema lacks would abort the process, so it is tested first. The type
  // matters too, as colorScheme() reads the key as a string.
  if (g_settings_schema_has_key(schema, kColorSchemeKey)) {
    GSettingsSchemaKey* key = g_settings_schema_get_key(schema, kColorSchemeKey);
    if (g_variant_type_equal(g_settings_schema_key_get_value_type(key), G_VARIANT_TYPE_STRING)) {
      settings = g_settings_new_full(schema, nullptr, nullptr);
    }
    g_settings_schema_key_unref(key);
  }
  g_settings_schema_unref(schema);
  // Null or a reference the caller must release. The settings object keeps its own hold on the
  // schema, so releasing ours above is fine.
  return settings;
}

// `settings` must not be null. GLib returns a newly allocated string, which is copied and then
// freed.
std::string colorScheme(GSettings* settings) {
  gchar* value = g_settings_get_string(settings, kColorSchemeKey);
  std::string out = value ? value : "";
  g_free(value);
  return out;
}

std::optional<bool> darkFromPortalValue(QVariant value) {
  // "Read" wraps the value in one more variant than "ReadOne".
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
    // A "Read" answer holding 1 arrives as variant(variant(1)) and takes two turns, a "ReadOne"
    // answer takes one, and the value settingChanged() has already unwrapped takes none.
    value = qvariant_cast<QDBusVariant>(value).variant();
  }
  bool ok = false;
  uint scheme = value.toUInt(&ok);
  // Nothing means unreadable, which differs from false: a readable 0 is a real answer of not dark.
  if (!ok) return std::nullopt;
  return scheme == kPortalPrefersDark;
}

}  // namespace

// The portal's answer, kept current by its change signal so that reading it costs nothing on
// every keystroke. Main thread.
class PortalColorScheme : public QObject {
  Q_OBJECT

 public:
  // Blocks while it asks, for up to about two seconds if both methods run into their 1000 ms
  // limit.
  PortalColorScheme() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    // The second method is tried when the first fails or gives no readable number, which covers
    // portals without "ReadOne".
    for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
      auto call =
          QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, method);
      call << kAppearanceNamespace << kPortalColorSchemeKey;
      QDBusMessage reply = bus.call(call, QDBus::Block, kReadTimeoutMs);
      if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        dark = darkFromPortalValue(reply.arguments().constFirst());
        if (dark) break;
      }
    }
    // Without a first value no signal is listened for, so isDark() uses GSettings for the life of
    // this object.
    if (dark) {
      bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"),
                  this, SLOT(settingChanged(QString, QString, QDBusVariant)));
    }
  }

  std::optional<bool> dark;

 private slots:
  void settingChanged(const QString& space, const QString& key, const QDBusVariant& value) {
    // The portal sends this signal for its other settings too, so both namespace and key must
    // match.
    if (space != kAppearanceNamespace || key != kPortalColorSchemeKey) return;
    // An unreadable value leaves the last known one in place.
    if (auto changed = darkFromPortalValue(value.variant())) dark = changed;
  }

 private:
  static constexpr int kReadTimeoutMs = 1000;
};

DesktopAppearance::DesktopAppearance()
    : portal_(std::make_unique<PortalColorScheme>()), settings_(interfaceSettings()) {}

// The settings pointer is null where the schema is missing, and g_object_unref() does not accept
// null.
DesktopAppearance::~DesktopAppearance() {
  if (settings_) g_object_unref(settings_);
}

bool DesktopAppearance::isDark() const {
  if (portal_->dark) return *portal_->dark;
  return settings_ && colorScheme(settings_) == kPreferDark;
}

// Returns nothing on success, otherwise a sentence saying why the switch failed.
std::optional<std::string> DesktopAppearance::toggle() {
  GSettings* settings = interfaceSettings();
  if (!settings) return "This desktop has no color-scheme setting to switch";
  std::optional<std::string> failure;
  GSettingsBackend* backend = nullptr;
  g_object_get(settings, "backend", &backend, nullptr);
  // GLib falls back to this backend when it has no lasting store. Writes to it succeed but stay in
  // this process, so the read-back below would not notice. It is recognized by its type name.
  bool keepsNothing =
      backend && std::strcmp(G_OBJECT_TYPE_NAME(backend), "GMemorySettingsBackend") == 0;
  if (backend) g_object_unref(backend);
  if (keepsNothing) {
    failure = "This desktop keeps no settings that could be switched";
  } else if (!g_settings_is_writable(settings, kColorSchemeKey)) {
    failure = "The desktop's color-scheme setting is locked";
  } else {
    const char* next = colorScheme(settings) == kPreferDark ? kDefault : kPreferDark;
    if (!g_settings_set_string(settings, kColorSchemeKey, next)) {
      failure = "The desktop refused the color-scheme setting";
    } else {
      // GSettings writes are asynchronous; this waits until they are handed on, so that the
      // read-back means something.
      g_settings_sync();
      // A settings service that is not running drops the write without telling the writer.
      if (colorScheme(settings) != next) failure = "The desktop did not keep the new color scheme";
    }
  }
  // Every branch above ends here, so the reference is released on failure as well.
  g_object_unref(settings);
  return failure;
}

}  // namespace orvik

#include "DesktopAppearance.moc"
