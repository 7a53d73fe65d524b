/*
 * Turns the state of the summon shortcut into the texts and actions the settings show.
 * adviseShortcut first words its advice by state, then lets the compositor route replace the
 * warning and add a line to copy, which compositorLine builds. The functions keep no state and
 * only return text: nothing here binds a key or writes a configuration file.
 */
#include "app/ShortcutAdvice.h"

#include <algorithm>
#include <cctype>

#include "app/ShortcutKeys.h"

namespace orvik {

namespace {

constexpr std::string_view kTakeOver = "Use it for Orvik";
constexpr std::string_view kCopy = "Copy";
// Compared with the holder's name in adviseShortcut, so it must match the spelling that the
// shortcut status carries.
constexpr std::string_view kKRunner = "KRunner";
constexpr std::string_view kOpenSettings = "Open Shortcut Settings";
// The shortcut as Hyprland's portal names it: the application id, then the shortcut's id.
constexpr std::string_view kPortalShortcutName = "org.orvik.Orvik:togglePalette";

// Where the user sets the keys of a shortcut that the desktop keeps: "System Settings \u203a …".
std::string_view shortcutPlace(DesktopKind desktop) {
  // Only KDE and GNOME get a named place, the same two desktops for which adviseShortcut offers to
  // open the settings.
  switch (desktop) {
    case DesktopKind::kde:
      return "System Settings \u203a Shortcuts \u203a Orvik";
    case DesktopKind::gnome:
      return "Settings \u203a Keyboard \u203a Keyboard Shortcuts";
    default:
      return "your desktop's keyboard settings";
  }
}

// Each text ends in a colon because the configuration line or command is shown after it.
std::string configWarning(DesktopKind desktop) {
  switch (desktop) {
    case DesktopKind::sway:
      return "sway lets no application take a shortcut. Add this line to ~/.config/sway/config "
             "and reload sway:";
    case DesktopKind::hyprland:
      return "Hyprland offers Orvik no shortcut here. Add this line to "
             "~/.config/hypr/hyprland.conf:";
    default:
      return "Your desktop lets no application take a shortcut. Bind this command to the keys "
             "in your desktop's keyboard settings:";
  }
}

}  // namespace

std::string shellQuoted(std::string_view path) {
  // An empty path is not plain and becomes '', since an unquoted empty word would vanish from the
  // command. Characters outside the list, such as a space, "$" or "~", force quotes, so the shell
  // takes them literally.
  bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(path);
  std::string quoted = "'";
  for (char c : path) {
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one added
    // and a new one opened: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string compositorLine(DesktopKind desktop, std::string_view keys,
                           std::string_view toggleCommand) {
  // Keys that cannot be read give the bare command on every desktop. Otherwise "Ctrl+Alt+K" and
  // "orvik toggle" give "bind = CTRL ALT, k, exec, orvik toggle" on Hyprland. The command is
  // inserted as it is, so its path must already be quoted.
  auto parsed = ShortcutKeys::fromText(keys);
  if (parsed && desktop == DesktopKind::sway)
    return "bindsym " + parsed->swayKeys() + " exec " + std::string(toggleCommand);
  if (parsed && desktop == DesktopKind::hyprland)
    return "bind = " + parsed->hyprlandKeys() + ", exec, " + std::string(toggleCommand);
  return std::string(toggleCommand);
}

ShortcutAdvice adviseShortcut(const ShortcutStatus& status, DesktopKind desktop,
                              std::string_view toggleCommand) {
  ShortcutAdvice advice;
  const std::string& keys = status.keys;
  // Where the desktop's own settings can change what Orvik cannot.
  auto offerSettings = [&advice, desktop] {
    if (desktop == DesktopKind::kde || desktop == DesktopKind::gnome)
      advice.openSettingsAction = kOpenSettings;
  };
  switch (status.state) {
    // A cleared shortcut needs no advice, so every text stays empty. The route check at the end
    // leaves this state out for the same reason.
    case ShortcutState::unbound:
      break;
    case ShortcutState::active:
      // A trigger is set only when the desktop chose the keys itself; without one, a working
      // shortcut shows no warning.
      if (!status.trigger.empty()) {
        advice.warning = "Your desktop shows Orvik on " + status.trigger + ". To change it, use " +
                         std::string(shortcutPlace(desktop)) + ".";
        offerSettings();
      }
      break;
    case ShortcutState::pending:
      advice.warning = "Waiting for your desktop to confirm " + keys + ".";
      break;
    case ShortcutState::taken:
      advice.holder = status.holder;
      // The order of these cases matters: no holder to name comes first, then a holder that can be
      // moved, which gets the take-over action instead of being told to choose other keys. KRunner
      // has its own text because the user can free its keys in the settings.
      if (status.holder.empty()) {
        advice.warning = keys + " is taken by your desktop. Choose another shortcut.";
      } else if (status.holderCanMove) {
        advice.warning = keys + " is taken by " + status.holder + ".";
        advice.takeOverAction = kTakeOver;
      } else if (status.holder == kKRunner) {
        advice.warning = keys +
                         " is taken by KRunner. Choose another shortcut, or free it in "
                         "System Settings \u203a Shortcuts \u203a KRunner.";
        offerSettings();
      } else {
        advice.warning = keys + " is taken by " + status.holder + ". Choose another shortcut.";
      }
      break;
    case ShortcutState::refused:
      // The desktop's reason is placed before the full stop: with "Alt+Space" and "denied" this
      // reads "Your desktop did not bind Alt+Space: denied."
      advice.warning = "Your desktop did not bind " + keys +
                       (status.detail.empty() ? "." : ": " + status.detail + ".");
      break;
    case ShortcutState::needsChoice:
      advice.warning =
          "Click the field and press the keys you want: Orvik adds them to GNOME's keyboard "
          "shortcuts.";
      break;
    case ShortcutState::unassigned:
      if (desktop == DesktopKind::hyprland) {
        advice.warning =
            "Hyprland leaves the keys to you. Add this line to ~/.config/hypr/hyprland.conf:";
        // This line names the shortcut registered through the portal instead of running a command:
        // "Alt+Space" gives "bind = ALT, space, global, org.orvik.Orvik:togglePalette".
        if (auto parsed = ShortcutKeys::fromText(keys))
          advice.configLine =
              "bind = " + parsed->hyprlandKeys() + ", global, " + std::string(kPortalShortcutName);
        advice.copyAction = kCopy;
      } else {
        advice.warning = "Your desktop did not bind " + keys + ". Assign it in " +
                         std::string(shortcutPlace(desktop)) + ".";
        offerSettings();
      }
      break;
  }
  // Runs after the switch because it overrides it: on this route the user must write the binding,
  // whatever the state says. It replaces the warning, the line and the copy action; other fields
  // the switch has set, such as the holder, stay.
  if (status.route == ShortcutRoute::compositorConfig && status.state != ShortcutState::unbound) {
    advice.warning = configWarning(desktop);
    advice.configLine = compositorLine(desktop, keys, toggleCommand);
    advice.copyAction = kCopy;
  }
  return advice;
}

}  // namespace orvik
