/*
 * Pins down how a shortcut is spelled and what the settings tell the user about it. ShortcutKeys
 * converts between the app's own text and the forms for GTK, sway and Hyprland; compositorLine and
 * shellQuoted produce text to paste into a configuration file or a shell; adviseShortcut turns a
 * route, a state and a desktop into a warning with optional actions. The tests work on plain
 * values, mostly in tables, and need no fakes or order of calls.
 */
#include "app/ShortcutAdvice.h"

#include <gtest/gtest.h>

#include "app/ShortcutKeys.h"

namespace orvik {
namespace {

TEST(ShortcutKeysTest, EachDesktopsSpelling) {
  // One shortcut in its own spelling and in three desktop forms. Modifier order belongs to the
  // target form: "Shift+Meta+F5" becomes "Mod4+Shift+F5" for sway and "SUPER SHIFT, F5" for
  // Hyprland, while GTK keeps Shift first.
  struct Case {
    const char* text;
    const char* gtk;
    const char* sway;
    const char* hyprland;
  };
  // In "Ctrl++" the first plus separates and the second is the key, so splitting at each plus
  // would lose it. Punctuation keys are spelled out in the desktop forms, as comma and plus.
  const Case cases[] = {
      {"Alt+Space", "<Alt>space", "Mod1+space", "ALT, space"},
      {"Ctrl+Alt+K", "<Primary><Alt>k", "Ctrl+Mod1+k", "CTRL ALT, k"},
      {"Shift+Meta+F5", "<Shift><Super>F5", "Mod4+Shift+F5", "SUPER SHIFT, F5"},
      {"Ctrl+,", "<Primary>comma", "Ctrl+comma", "CTRL, comma"},
      {"Ctrl++", "<Primary>plus", "Ctrl+plus", "CTRL, plus"},
      {"Alt+PgDown", "<Alt>Page_Down", "Mod1+Page_Down", "ALT, Page_Down"},
  };
  for (auto& c : cases) {
    auto keys = ShortcutKeys::fromText(c.text);
    ASSERT_TRUE(keys) << c.text;
    // The text must come back unchanged, so a new row has to use the canonical spelling, such as
    // PgDown rather than Page_Down.
    EXPECT_EQ(keys->text(), c.text);
    EXPECT_EQ(keys->gtkAccelerator(), c.gtk) << c.text;
    EXPECT_EQ(keys->swayKeys(), c.sway) << c.text;
    EXPECT_EQ(keys->hyprlandKeys(), c.hyprland) << c.text;
    // The way back from GTK must give equal keys; a failed parse would compare unequal, since
    // `keys` is known to hold a value here.
    EXPECT_EQ(ShortcutKeys::fromGtkAccelerator(c.gtk), keys) << c.gtk;
  }
}

TEST(ShortcutKeysTest, GnomeAcceleratorsNameTheSameKeysInOtherWays) {
  // Mod1 is read as Alt and Mod4 as Super, while Control, Ctrl and Primary are one modifier.
  // Letter case makes no difference for Space or T, and Prior is another name for PgUp.
  const std::pair<const char*, const char*> same[] = {
      {"<Alt>space", "Alt+Space"},       {"<Mod1>Space", "Alt+Space"},
      {"<Control><Alt>T", "Ctrl+Alt+T"}, {"<Ctrl><Alt>t", "Ctrl+Alt+T"},
      {"<Super>Return", "Meta+Return"},  {"<Mod4>Return", "Meta+Return"},
      {"<Primary>Prior", "Ctrl+PgUp"},   {"<Shift><Super>s", "Shift+Meta+S"},
  };
  // Two failed parses would also compare equal, so a new pair needs a right-hand text that is
  // known to parse.
  for (auto& [accelerator, text] : same)
    EXPECT_EQ(ShortcutKeys::fromGtkAccelerator(accelerator), ShortcutKeys::fromText(text))
        << accelerator;
}

TEST(ShortcutKeysTest, OnlyKeysThatLeaveTypingAloneServeTheWholeDesktop) {
  // Ctrl, Alt or Meta makes a key usable across the desktop. Shift alone does not, because Shift+2
  // and Shift+K still type characters. The function keys F5 and F12 pass without such a modifier,
  // but Return and Print do not.
  const std::pair<const char*, bool> cases[] = {
      {"Alt+Space", true}, {"Ctrl+2", true},  {"Meta+K", true},   {"F5", true},
      {"Shift+F12", true}, {"2", false},      {"Shift+2", false}, {"Space", false},
      {"Shift+K", false},  {"Return", false}, {"Print", false},
  };
  for (auto& [text, global] : cases) {
    auto keys = ShortcutKeys::fromText(text);
    // Keys unfit for the whole desktop must still parse: being valid and being usable globally are
    // separate questions.
    ASSERT_TRUE(keys) << text;
    EXPECT_EQ(keys->isGlobalShortcut(), global) << text;
  }
}

TEST(ShortcutKeysTest, TextsThatNameNoKey) {
  // These cover blank text, a modifier with no key, an unknown modifier, an unknown key and a
  // dangling separator.
  for (const char* text : {"", "  ", "Alt+", "Hyper+Space", "Alt+Nonsense", "Alt+Space+"})
    EXPECT_FALSE(ShortcutKeys::fromText(text)) << '"' << text << '"';
  // "disabled" stands where an accelerator could be and must not be taken for a key name; the
  // others are an unclosed bracket, an unknown modifier and a modifier without a key.
  for (const char* accelerator : {"", "disabled", "<Alt", "<Fancy>space", "<Alt>"})
    EXPECT_FALSE(ShortcutKeys::fromGtkAccelerator(accelerator)) << accelerator;
}

TEST(ShortcutAdviceTest, CompositorLines) {
  EXPECT_EQ(compositorLine(DesktopKind::sway, "Alt+Space", "orvik toggle"),
            "bindsym Mod1+space exec orvik toggle");
  EXPECT_EQ(compositorLine(DesktopKind::hyprland, "Meta+Space", "orvik toggle"),
            "bind = SUPER, space, exec, orvik toggle");
  // With no known configuration syntax to write, the result is the bare command and the keys are
  // left out.
  EXPECT_EQ(compositorLine(DesktopKind::otherWayland, "Alt+Space", "orvik toggle"), "orvik toggle");
  // The command goes in exactly as given, so the caller has to quote a path with spaces
  // beforehand.
  EXPECT_EQ(compositorLine(DesktopKind::sway, "Alt+Space", "'/opt/my apps/orvik' toggle"),
            "bindsym Mod1+space exec '/opt/my apps/orvik' toggle");
}

TEST(ShortcutAdviceTest, PathsAreQuotedForTheShellOnlyWhenNeeded) {
  EXPECT_EQ(shellQuoted("/usr/bin/orvik"), "/usr/bin/orvik");
  EXPECT_EQ(shellQuoted("/home/a b/orvik"), "'/home/a b/orvik'");
  // A shell cannot escape a single quote inside single quotes, so the quoting is closed, an
  // escaped quote is added and the quoting is opened again: it's becomes 'it'\''s'.
  EXPECT_EQ(shellQuoted("/tmp/it's/orvik"), "'/tmp/it'\\''s/orvik'");
  // Inside single quotes the shell expands nothing, so $(...) stays part of the path instead of
  // running as a command.
  EXPECT_EQ(shellQuoted("/tmp/$(rm -rf ~)/orvik"), "'/tmp/$(rm -rf ~)/orvik'");
}

TEST(ShortcutAdviceTest, WhatTheSettingsSay) {
  struct Case {
    const char* name;
    ShortcutStatus status;
    DesktopKind desktop;
    ShortcutAdvice advice;
  };
  auto status = [](ShortcutRoute route, ShortcutState state, std::string keys) {
    ShortcutStatus status;
    status.route = route;
    status.state = state;
    status.keys = std::move(keys);
    return status;
  };
  // The other fields keep their defaults, and the loop compares those too, so an unexpected button
  // or configuration line fails the case.
  auto warning = [](std::string text) {
    ShortcutAdvice advice;
    advice.warning = std::move(text);
    return advice;
  };
  // `canMove` decides what the user is offered: true for GNOME's window menu gives a take-over
  // button, false for KRunner leaves choosing other keys or freeing these in the desktop's
  // settings.
  auto held = [&](ShortcutRoute route, std::string holder, bool canMove) {
    ShortcutStatus s = status(route, ShortcutState::taken, "Alt+Space");
    s.holder = std::move(holder);
    s.holderCanMove = canMove;
    return s;
  };
  auto refused = status(ShortcutRoute::portal, ShortcutState::refused, "Alt+Space");
  // The detail is appended to the warning after a colon.
  refused.detail = "the request was cancelled";
  ShortcutAdvice windowMenu = warning("Alt+Space is taken by GNOME's window menu.");
  windowMenu.holder = "GNOME's window menu";
  windowMenu.takeOverAction = "Use it for Orvik";
  ShortcutAdvice krunner = warning(
      "Alt+Space is taken by KRunner. Choose another shortcut, or free it in System Settings "
      "\u203a Shortcuts \u203a KRunner.");
  krunner.holder = "KRunner";
  krunner.openSettingsAction = "Open Shortcut Settings";
  // Nobody holds the keys here, so no holder is set, yet the button to the desktop's settings is
  // still offered.
  ShortcutAdvice plasmaLeftIt = warning(
      "Your desktop did not bind Alt+Space. Assign it in System Settings \u203a Shortcuts "
      "\u203a Orvik.");
  plasmaLeftIt.openSettingsAction = "Open Shortcut Settings";
  // The same route and state as the Plasma case above, but Hyprland gets a line to copy instead of
  // a settings button. That line addresses the portal's shortcut by name rather than running the
  // toggle command.
  ShortcutAdvice hyprlandLeftIt =
      warning("Hyprland leaves the keys to you. Add this line to ~/.config/hypr/hyprland.conf:");
  hyprlandLeftIt.configLine = "bind = ALT, space, global, org.orvik.Orvik:togglePalette";
  hyprlandLeftIt.copyAction = "Copy";
  // An active shortcut still earns a warning when the desktop's trigger differs from the keys
  // asked for: Ctrl+Alt+K was requested, Alt+Space is in force, and the text names the latter.
  auto keptOwnKeys = status(ShortcutRoute::portal, ShortcutState::active, "Ctrl+Alt+K");
  keptOwnKeys.trigger = "Alt+Space";
  ShortcutAdvice plasmaKept = warning(
      "Your desktop shows Orvik on Alt+Space. To change it, use System Settings \u203a "
      "Shortcuts \u203a Orvik.");
  plasmaKept.openSettingsAction = "Open Shortcut Settings";
  ShortcutAdvice sway = warning(
      "sway lets no application take a shortcut. Add this line to ~/.config/sway/config and "
      "reload sway:");
  sway.configLine = "bindsym Mod1+space exec orvik toggle";
  sway.copyAction = "Copy";
  ShortcutAdvice otherCompositor = warning(
      "Your desktop lets no application take a shortcut. Bind this command to the keys in your "
      "desktop's keyboard settings:");
  // Its case asks for Ctrl+Alt+K, but the line holds only the command, as the user picks the keys
  // in the desktop's own settings.
  otherCompositor.configLine = "orvik toggle";
  otherCompositor.copyAction = "Copy";

  const Case cases[] = {
      {"working",
       status(ShortcutRoute::keyGrab, ShortcutState::active, "Alt+Space"),
       DesktopKind::otherX11,
       {}},
      {"cleared",
       status(ShortcutRoute::gnomeKeybinding, ShortcutState::unbound, ""),
       DesktopKind::gnome,
       {}},
      {"GNOME's window menu holds it",
       held(ShortcutRoute::gnomeKeybinding, "GNOME's window menu", true), DesktopKind::gnome,
       windowMenu},
      {"KRunner holds it", held(ShortcutRoute::keyGrab, "KRunner", false), DesktopKind::kde,
       krunner},
      {"an unknown holder", held(ShortcutRoute::keyGrab, "", false), DesktopKind::otherX11,
       warning("Alt+Space is taken by your desktop. Choose another shortcut.")},
      {"the portal said no", refused, DesktopKind::kde,
       warning("Your desktop did not bind Alt+Space: the request was cancelled.")},
      {"the portal is asking the user",
       status(ShortcutRoute::portal, ShortcutState::pending, "Alt+Space"), DesktopKind::gnome,
       warning("Waiting for your desktop to confirm Alt+Space.")},
      {"GNOME before the user chose",
       status(ShortcutRoute::gnomeKeybinding, ShortcutState::needsChoice, "Alt+Space"),
       DesktopKind::gnome,
       warning("Click the field and press the keys you want: Orvik adds them to GNOME's "
               "keyboard shortcuts.")},
      {"sway", status(ShortcutRoute::compositorConfig, ShortcutState::needsChoice, "Alt+Space"),
       DesktopKind::sway, sway},
      {"an unknown compositor",
       status(ShortcutRoute::compositorConfig, ShortcutState::needsChoice, "Ctrl+Alt+K"),
       DesktopKind::otherWayland, otherCompositor},
      {"Plasma left the keys to the user",
       status(ShortcutRoute::portal, ShortcutState::unassigned, "Alt+Space"), DesktopKind::kde,
       plasmaLeftIt},
      {"Hyprland's portal never binds keys itself",
       status(ShortcutRoute::portal, ShortcutState::unassigned, "Alt+Space"), DesktopKind::hyprland,
       hyprlandLeftIt},
      {"the desktop kept keys of its own", keptOwnKeys, DesktopKind::kde, plasmaKept},
      {"a compositor, shortcut cleared",
       status(ShortcutRoute::compositorConfig, ShortcutState::unbound, ""),
       DesktopKind::sway,
       {}},
  };
  for (auto& c : cases) {
    // The comparisons below print no case name themselves; the trace adds it to their failures.
    SCOPED_TRACE(c.name);
    ShortcutAdvice advice = adviseShortcut(c.status, c.desktop, "orvik toggle");
    EXPECT_EQ(advice.warning, c.advice.warning);
    EXPECT_EQ(advice.holder, c.advice.holder);
    EXPECT_EQ(advice.takeOverAction, c.advice.takeOverAction);
    EXPECT_EQ(advice.configLine, c.advice.configLine);
    EXPECT_EQ(advice.copyAction, c.advice.copyAction);
    EXPECT_EQ(advice.openSettingsAction, c.advice.openSettingsAction);
  }
}

}  // namespace
}  // namespace orvik
