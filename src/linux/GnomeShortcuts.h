#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/ShortcutKeys.h"

namespace orvik {

// GNOME's keyboard shortcuts through GSettings: Orvik's own custom shortcut, which runs
// `orvik toggle`, and the GNOME bindings that may already hold a key combination. Writes only
// what it is asked to; callers ask only with the user's consent. Main thread.
class GnomeShortcuts {
 public:
  // Where Orvik's entry lives among GNOME's custom shortcuts.
  static constexpr char kOrvikPath[] =
      "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/orvik/";

  // A GNOME binding that holds some keys.
  struct Holder {
    std::string schema;  // "org.gnome.desktop.wm.keybindings"
    std::string key;     // "activate-window-menu"
    std::string name;    // "GNOME's window menu", as the settings name it to the user
    // GNOME's own binding, which may be moved aside; a custom shortcut of the user's is not.
    bool movable = true;
    bool operator==(const Holder&) const = default;
  };

  // Whether GNOME's custom shortcuts can be written here (its settings daemon's schemas exist).
  static bool available();

  // Orvik's entry as it stands: its binding, or nothing when there is no entry.
  std::optional<std::string> orvikBinding() const;
  // Writes Orvik's entry (name "Orvik", `command`, `keys`) and lists it among the custom
  // shortcuts, leaving the others alone.
  void writeOrvikBinding(const ShortcutKeys& keys, const std::string& command);
  // Takes Orvik's entry out of the list and resets its settings: nothing of it is left.
  void removeOrvikBinding();

  // The first GNOME binding, or custom shortcut other than Orvik's, that holds `keys`.
  std::optional<Holder> holderOf(const ShortcutKeys& keys) const;
  // Takes `keys` out of the holder's bindings, keeping its other keys. False when it could not.
  bool moveAside(const Holder& holder, const ShortcutKeys& keys);
};

}  // namespace orvik
