#pragma once

#include <functional>

#include "palette/ProviderSwitches.h"

struct _GSettings;

namespace orvik {

// GNOME's settings for its search providers (org.gnome.desktop.search-providers), read through
// GSettings, and news of their changes. Without the schema nothing is switched off. Lives on the
// main thread, whose GLib main context delivers the changes.
class GnomeSearchSettings {
 public:
  // `onChange` runs on the main thread after any of the settings changed.
  explicit GnomeSearchSettings(std::function<void()> onChange);
  ~GnomeSearchSettings();
  GnomeSearchSettings(const GnomeSearchSettings&) = delete;
  GnomeSearchSettings& operator=(const GnomeSearchSettings&) = delete;

  // Fills GNOME's part of `switches`: disable-external, disabled, enabled and sort-order.
  void readInto(DesktopSearchSwitches& switches) const;

 private:
  static void changed(_GSettings* settings, const char* key, void* self);

  std::function<void()> onChange_;
  _GSettings* settings_ = nullptr;
};

}  // namespace orvik
