/*
 * Reads and edits GNOME's shortcut settings: it maintains one custom entry of its own and finds or
 * frees bindings that use a given key combination. A custom shortcut lives in two places, a list
 * of paths in the media-keys schema and a relocatable entry at each path, and the two have to be
 * kept in step. A search yields a `Holder`, which can then be passed to `moveAside` to release the
 * keys. Settings objects are opened per call and released by smart pointers, so no state is kept
 * between calls.
 */
#include "linux/GnomeShortcuts.h"

#include <gio/gio.h>

#include <algorithm>
#include <memory>

#include "linux/GSettingsLists.h"

namespace orvik {

namespace {

constexpr char kMediaKeysSchema[] = "org.gnome.settings-daemon.plugins.media-keys";
constexpr char kCustomSchema[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr char kCustomList[] = "custom-keybindings";

// The schemas whose keys bind shortcuts, checked in this order.
constexpr const char* kBindingSchemas[] = {
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.shell.keybindings",
    "org.gnome.mutter.keybindings",
    "org.gnome.mutter.wayland.keybindings",
    kMediaKeysSchema,
};

// What the user knows some of GNOME's bindings as.
struct KnownName {
  const char* key;
  const char* name;
};
// Matched by key name alone, whichever schema the key comes from. Keys not listed here are
// described by their schema summary.
constexpr KnownName kKnownNames[] = {
    {"activate-window-menu", "GNOME's window menu"},
    {"switch-input-source", "GNOME's input source switcher"},
    {"toggle-overview", "GNOME's overview"},
    {"panel-main-menu", "GNOME's overview"},
    {"toggle-application-view", "GNOME's application grid"},
};

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, Unref>;

struct SchemaUnref {
  void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using Schema = std::unique_ptr<GSettingsSchema, SchemaUnref>;

// GSettings aborts the process on an unknown schema, so each is looked up first.
Schema lookup(const char* id) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  return Schema(g_settings_schema_source_lookup(source, id, TRUE));
}

Settings open(const char* id) {
  if (!lookup(id)) return nullptr;
  return Settings(g_settings_new(id));
}

// The custom-keybinding schema has no fixed path of its own, so it has to be opened together with
// the path of one entry.
Settings openOrvikEntry() {
  if (!lookup(kCustomSchema)) return nullptr;
  return Settings(g_settings_new_with_path(kCustomSchema, GnomeShortcuts::kOrvikPath));
}

// GSettings expects a null-terminated array. The pointers borrow from `list`, which outlives the
// call.
void setStringList(GSettings* settings, const char* key, const std::vector<std::string>& list) {
  std::vector<const gchar*> values;
  for (auto& value : list)
    values.push_back(value.c_str());
  values.push_back(nullptr);
  g_settings_set_strv(settings, key, values.data());
}

std::string readString(GSettings* settings, const char* key) {
  gchar* value = g_settings_get_string(settings, key);
  std::string out = value ? value : "";
  g_free(value);
  return out;
}

// Compares parsed keys rather than text, so the spelling of an accelerator does not decide the
// match. Text that cannot be parsed holds nothing.
bool holds(const std::string& accelerator, const ShortcutKeys& keys) {
  auto parsed = ShortcutKeys::fromGtkAccelerator(accelerator);
  return parsed && *parsed == keys;
}

// Falls back from the known name to the schema's summary, and from there to the raw key. The
// summary belongs to the schema key, so the text is built before that key is released.
std::string holderName(GSettingsSchema* schema, const char* key) {
  for (auto& known : kKnownNames)
    if (std::string_view(key) == known.key) return known.name;
  GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(schema, key);
  const gchar* summary = g_settings_schema_key_get_summary(schemaKey);
  std::string name = std::string("GNOME's shortcut \u201c") + (summary ? summary : key) + "\u201d";
  g_settings_schema_key_unref(schemaKey);
  return name;
}

}  // namespace

bool GnomeShortcuts::available() {
  return lookup(kMediaKeysSchema) && lookup(kCustomSchema);
}

// The list decides whether the entry exists: values left at the path without being listed count as
// no entry. An entry that is listed but has no binding gives an empty string, not nothing.
std::optional<std::string> GnomeShortcuts::orvikBinding() const {
  Settings list = open(kMediaKeysSchema);
  if (!list) return std::nullopt;
  auto paths = gsettingsStringList(list.get(), kCustomList);
  if (std::find(paths.begin(), paths.end(), kOrvikPath) == paths.end()) return std::nullopt;
  Settings entry = openOrvikEntry();
  if (!entry) return std::nullopt;
  return readString(entry.get(), "binding");
}

void GnomeShortcuts::writeOrvikBinding(const ShortcutKeys& keys, const std::string& command) {
  Settings list = open(kMediaKeysSchema);
  Settings entry = openOrvikEntry();
  if (!list || !entry) return;
  // The entry is filled in before its path is listed, so whoever reacts to the list change finds a
  // complete shortcut.
  g_settings_set_string(entry.get(), "name", "Orvik");
  g_settings_set_string(entry.get(), "command", command.c_str());
  g_settings_set_string(entry.get(), "binding", keys.gtkAccelerator().c_str());
  auto paths = gsettingsStringList(list.get(), kCustomList);
  // Writing again only updates the entry's values; the path is appended once and the order of the
  // others is kept.
  if (std::find(paths.begin(), paths.end(), kOrvikPath) == paths.end()) {
    paths.emplace_back(kOrvikPath);
    setStringList(list.get(), kCustomList, paths);
  }
  // GSettings writes are asynchronous; this waits until they have been handed over, so they are
  // not lost if the process ends soon after.
  g_settings_sync();
}

void GnomeShortcuts::removeOrvikBinding() {
  Settings list = open(kMediaKeysSchema);
  Settings entry = openOrvikEntry();
  if (!list || !entry) return;
  auto paths = gsettingsStringList(list.get(), kCustomList);
  auto kept = paths;
  kept.erase(std::remove(kept.begin(), kept.end(), kOrvikPath), kept.end());
  // The list is written only if the path was in it, which avoids a needless change to the user's
  // settings.
  if (kept.size() != paths.size()) {
    // An empty list is the default: resetting it leaves nothing behind.
    if (kept.empty())
      g_settings_reset(list.get(), kCustomList);
    else
      setStringList(list.get(), kCustomList, kept);
  }
  // Runs even when the path was not listed, so values left behind by an unlisted entry are cleared
  // as well.
  for (const char* key : {"name", "command", "binding"})
    g_settings_reset(entry.get(), key);
  g_settings_sync();
}

// Goes through the built-in schemas first and the custom entries second, and stops at the first
// match. If a built-in binding and a custom shortcut share the keys, the built-in one is therefore
// reported.
std::optional<GnomeShortcuts::Holder> GnomeShortcuts::holderOf(const ShortcutKeys& keys) const {
  for (const char* id : kBindingSchemas) {
    Schema schema = lookup(id);
    // Not every desktop installs each of these schemas; an absent one is skipped and the search
    // goes on.
    if (!schema) continue;
    Settings settings(g_settings_new(id));
    gchar** names = g_settings_schema_list_keys(schema.get());
    std::optional<Holder> found;
    for (gchar** name = names; name && *name && !found; ++name) {
      // This key is a string array too, but it contains settings paths, not accelerators. Its
      // entries are examined after the loop.
      if (std::string_view(*name) == kCustomList) continue;
      GSettingsSchemaKey* key = g_settings_schema_get_key(schema.get(), *name);
      const GVariantType* type = g_settings_schema_key_get_value_type(key);
      bool match = false;
      // Bindings are stored either as a list of accelerators or as a single one. Keys of another
      // type leave `match` false.
      if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING_ARRAY)) {
        for (auto& accelerator : gsettingsStringList(settings.get(), *name))
          match = match || holds(accelerator, keys);
      } else if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING)) {
        match = holds(readString(settings.get(), *name), keys);
      }
      g_settings_schema_key_unref(key);
      // `Holder` copies the key name into its own string, so it stays valid after `names` is
      // freed.
      if (match) found = Holder{id, *name, holderName(schema.get(), *name), true};
    }
    g_strfreev(names);
    if (found) return found;
  }
  // The user's own custom shortcuts.
  Settings list = open(kMediaKeysSchema);
  if (!list) return std::nullopt;
  for (auto& path : gsettingsStringList(list.get(), kCustomList)) {
    if (path == kOrvikPath) continue;
    Settings entry(g_settings_new_with_path(kCustomSchema, path.c_str()));
    if (holds(readString(entry.get(), "binding"), keys))
      return Holder{kCustomSchema, path,
                    "your GNOME shortcut \u201c" + readString(entry.get(), "name") + "\u201d",
                    false};
  }
  return std::nullopt;
}

bool GnomeShortcuts::moveAside(const Holder& holder, const ShortcutKeys& keys) {
  if (!holder.movable) return false;
  Schema schema = lookup(holder.schema.c_str());
  // The holder comes from the caller, so its schema and key are looked up again before GSettings
  // opens them.
  if (!schema || !g_settings_schema_has_key(schema.get(), holder.key.c_str())) return false;
  Settings settings(g_settings_new(holder.schema.c_str()));
  GSettingsSchemaKey* key = g_settings_schema_get_key(schema.get(), holder.key.c_str());
  const GVariantType* type = g_settings_schema_key_get_value_type(key);
  bool moved = false;
  if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING_ARRAY)) {
    auto accelerators = gsettingsStringList(settings.get(), holder.key.c_str());
    auto kept = accelerators;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&keys](const std::string& a) { return holds(a, keys); }),
               kept.end());
    // A shorter list means something was removed. With two accelerators of which one matches,
    // sizes 1 and 2 differ, the other one is written back and the result is true; with no match
    // nothing is written.
    moved = kept.size() != accelerators.size();
    if (moved) setStringList(settings.get(), holder.key.c_str(), kept);
  } else if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING)) {
    moved = holds(readString(settings.get(), holder.key.c_str()), keys);
    // A string key has a single accelerator, so there are no other keys to preserve.
    if (moved) g_settings_set_string(settings.get(), holder.key.c_str(), "");
  }
  g_settings_schema_key_unref(key);
  g_settings_sync();
  return moved;
}

}  // namespace orvik
