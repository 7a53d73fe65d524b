#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

namespace orvik {

// A string-list key of GNOME's settings. The key must exist in the schema: GSettings aborts the
// process otherwise, so callers look the schema up first.
inline std::vector<std::string> gsettingsStringList(GSettings* settings, const char* key) {
  std::vector<std::string> out;
  gchar** values = g_settings_get_strv(settings, key);
  for (gchar** value = values; value && *value; ++value)
    out.emplace_back(*value);
  g_strfreev(values);
  return out;
}

}  // namespace orvik
