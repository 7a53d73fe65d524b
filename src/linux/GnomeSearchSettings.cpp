/*
 * Reads four search-provider keys from GSettings and forwards their change signal to a callback.
 * The constructor opens the settings only if the schema and all four keys, each with the expected
 * type, are present. Otherwise `settings_` stays null, which the destructor and the reader both
 * take as "nothing configured".
 */
#include "linux/GnomeSearchSettings.h"

#include <gio/gio.h>

#include "linux/GSettingsLists.h"

namespace orvik {
namespace {

constexpr char kSchema[] = "org.gnome.desktop.search-providers";
constexpr char kDisableExternal[] = "disable-external";
constexpr char kDisabled[] = "disabled";
constexpr char kEnabled[] = "enabled";
constexpr char kSortOrder[] = "sort-order";

// The presence test must come first, because fetching an unknown key is fatal in GLib. The type is
// compared too, since the typed getters used later require a matching key.
bool hasKeyOfType(GSettingsSchema* schema, const char* name, const GVariantType* type) {
  if (!g_settings_schema_has_key(schema, name)) return false;
  GSettingsSchemaKey* key = g_settings_schema_get_key(schema, name);
  bool matches = g_variant_type_equal(g_settings_schema_key_get_value_type(key), type);
  g_settings_schema_key_unref(key);
  return matches;
}

}  // namespace

GnomeSearchSettings::GnomeSearchSettings(std::function<void()> onChange)
    : onChange_(std::move(onChange)) {
  // GSettings aborts the process on an unknown schema or key, so the schema is looked up and its
  // keys checked first.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
  if (!schema) return;
  bool complete = hasKeyOfType(schema, kDisableExternal, G_VARIANT_TYPE_BOOLEAN) &&
                  hasKeyOfType(schema, kDisabled, G_VARIANT_TYPE_STRING_ARRAY) &&
                  hasKeyOfType(schema, kEnabled, G_VARIANT_TYPE_STRING_ARRAY) &&
                  hasKeyOfType(schema, kSortOrder, G_VARIANT_TYPE_STRING_ARRAY);
  if (complete) {
    settings_ = g_settings_new_full(schema, nullptr, nullptr);
    // The signal is connected without a key name as detail, so a change to any key of the schema
    // arrives here.
    g_signal_connect(settings_, "changed", G_CALLBACK(&GnomeSearchSettings::changed), this);
  }
  g_settings_schema_unref(schema);
}

GnomeSearchSettings::~GnomeSearchSettings() {
  if (!settings_) return;
  // Others may still hold a reference to the settings object, so the handler is disconnected
  // before ours is released; it would otherwise be called with a destroyed `self`.
  g_signal_handlers_disconnect_by_data(settings_, this);
  g_object_unref(settings_);
}

void GnomeSearchSettings::readInto(DesktopSearchSwitches& switches) const {
  // Every field is overwritten here as well, so values from an earlier read do not survive in a
  // reused `switches`.
  if (!settings_) {
    switches.disableExternal = false;
    switches.disabled.clear();
    switches.enabled.clear();
    switches.sortOrder.clear();
    return;
  }
  switches.disableExternal = g_settings_get_boolean(settings_, kDisableExternal);
  switches.disabled = gsettingsStringList(settings_, kDisabled);
  switches.enabled = gsettingsStringList(settings_, kEnabled);
  switches.sortOrder = gsettingsStringList(settings_, kSortOrder);
}

void GnomeSearchSettings::changed(_GSettings*, const char*, void* self) {
  auto* settings = static_cast<GnomeSearchSettings*>(self);
  if (settings->onChange_) settings->onChange_();
}

}  // namespace orvik
