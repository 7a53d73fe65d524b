#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik {

// One key combination, as the settings keep it ("Ctrl+Alt+K") and as each desktop writes it:
// GTK accelerators for GNOME, sway's and Hyprland's binding syntax, KDE's shortcut lists.
// A plain value; any thread.
struct ShortcutKeys {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool super = false;
  // The key as the settings name it: "Space", "K", "F5", "Return", ",".
  std::string key;

  bool operator==(const ShortcutKeys&) const = default;

  // "Alt+Space", "Ctrl+Alt+K", "Meta+Shift+F5" (Meta is the Super key). Nothing for a text
  // without a key or with an unknown modifier.
  static std::optional<ShortcutKeys> fromText(std::string_view text);
  // "<Alt>space", "<Primary><Shift>k", "<Super>Return". Nothing for an empty or disabled one.
  static std::optional<ShortcutKeys> fromGtkAccelerator(std::string_view accelerator);

  // Whether the keys can serve the whole desktop: they hold Ctrl, Alt or Super, or are a function
  // key. A bare key, or Shift with a key, would take that key from typing in every application.
  bool isGlobalShortcut() const;
  // The same for a key-sequence text, also one whose key has no name here ("Shift+@", as Qt
  // names Shift+2): only its modifiers and whether its key is a function key count.
  static bool isGlobalShortcutText(std::string_view text);

  std::string text() const;
  // The key's X keysym name: "space", "k", "F5", "comma".
  std::string keysymName() const;
  std::string gtkAccelerator() const;
  // "Mod1+space": what follows `bindsym` in a sway configuration.
  std::string swayKeys() const;
  // "ALT, space": the modifiers and key of a Hyprland `bind` line.
  std::string hyprlandKeys() const;
};

}  // namespace orvik
