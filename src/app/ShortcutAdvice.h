#pragma once

#include <string>
#include <string_view>

namespace orvik {

// The desktops whose shortcut handling differs.
enum class DesktopKind { gnome, kde, sway, hyprland, otherWayland, otherX11 };

// How the summon shortcut reaches Orvik.
enum class ShortcutRoute {
  keyGrab,           // a key grab in an X11 session
  portal,            // the desktop's shortcuts portal
  gnomeKeybinding,   // a GNOME custom keyboard shortcut running `orvik toggle`
  compositorConfig,  // a line in the compositor's configuration, written by the user
  none,
};

enum class ShortcutState {
  active,
  pending,      // asked the desktop, which has not answered yet
  taken,        // another program holds the keys
  refused,      // the desktop said no for another reason
  needsChoice,  // GNOME: nothing is written until the user chooses a shortcut
  unassigned,   // the desktop holds no keys for it: the user assigns them in its settings
  unbound,      // the user cleared the shortcut
};

// Where the summon shortcut stands, as the shortcut service reports it.
struct ShortcutStatus {
  ShortcutRoute route = ShortcutRoute::none;
  ShortcutState state = ShortcutState::unbound;
  std::string keys;    // "Alt+Space"
  std::string holder;  // who holds the keys when taken: "GNOME's window menu", "KRunner"
  // The holder is a GNOME binding Orvik can move aside when the user asks.
  bool holderCanMove = false;
  std::string detail;  // the desktop's reason for a refusal
  // The keys as the desktop describes them when it chose them itself ("Alt+Space"); empty when
  // they are `keys`.
  std::string trigger;

  bool operator==(const ShortcutStatus&) const = default;
};

// What the settings show under the shortcut recorder: a warning, the action that takes the keys
// over, and the compositor line to copy. Empty texts are not shown.
struct ShortcutAdvice {
  std::string warning;
  std::string holder;
  std::string takeOverAction;  // "Use it for Orvik"
  std::string configLine;      // "bindsym Mod1+space exec orvik toggle"
  std::string copyAction;      // "Copy", with a line to copy
  // "Open Shortcut Settings", where the desktop's own settings are the place to act.
  std::string openSettingsAction;

  bool operator==(const ShortcutAdvice&) const = default;
};

// `toggleCommand` is the command that toggles the palette, as a shell would run it.
ShortcutAdvice adviseShortcut(const ShortcutStatus& status, DesktopKind desktop,
                              std::string_view toggleCommand);

// The configuration line that binds `keys` to `toggleCommand` on a compositor without
// shortcuts for applications; for an unknown compositor, the command alone.
std::string compositorLine(DesktopKind desktop, std::string_view keys,
                           std::string_view toggleCommand);

// `path` quoted for a POSIX shell where it needs quoting: "/usr/bin/orvik" stays as it is,
// "/home/a b/orvik" becomes "'/home/a b/orvik'".
std::string shellQuoted(std::string_view path);

}  // namespace orvik
