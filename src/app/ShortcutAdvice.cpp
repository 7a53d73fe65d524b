#include "app/ShortcutAdvice.h"

#include <algorithm>
#include <cctype>

#include "app/ShortcutKeys.h"

namespace orvik {

namespace {

constexpr std::string_view kTakeOver = "Use it for Orvik";
constexpr std::string_view kCopy = "Copy";
constexpr std::string_view kKRunner = "KRunner";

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
  bool plain = !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("/._-+,:@%").find(c) != std::string_view::npos;
  });
  if (plain) return std::string(path);
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string compositorLine(DesktopKind desktop, std::string_view keys,
                           std::string_view toggleCommand) {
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
  switch (status.state) {
    case ShortcutState::active:
    case ShortcutState::unbound:
      break;
    case ShortcutState::pending:
      advice.warning = "Waiting for your desktop to confirm " + keys + ".";
      break;
    case ShortcutState::taken:
      advice.holder = status.holder;
      if (status.holder.empty()) {
        advice.warning = keys + " is taken by your desktop. Choose another shortcut.";
      } else if (status.holderCanMove) {
        advice.warning = keys + " is taken by " + status.holder + ".";
        advice.takeOverAction = kTakeOver;
      } else if (status.holder == kKRunner) {
        advice.warning = keys +
                         " is taken by KRunner. Choose another shortcut, or free it in "
                         "System Settings under Shortcuts.";
      } else {
        advice.warning = keys + " is taken by " + status.holder + ". Choose another shortcut.";
      }
      break;
    case ShortcutState::refused:
      advice.warning = "Your desktop did not bind " + keys +
                       (status.detail.empty() ? "." : ": " + status.detail + ".");
      break;
    case ShortcutState::needsChoice:
      advice.warning =
          "Click the field and press the keys you want: Orvik adds them to GNOME's keyboard "
          "shortcuts.";
      break;
  }
  if (status.route == ShortcutRoute::compositorConfig && status.state != ShortcutState::unbound) {
    advice.warning = configWarning(desktop);
    advice.configLine = compositorLine(desktop, keys, toggleCommand);
    advice.copyAction = kCopy;
  }
  return advice;
}

}  // namespace orvik
