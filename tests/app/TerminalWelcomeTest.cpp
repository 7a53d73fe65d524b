/*
 * Covers the text printed in the terminal at start and the moment it is printed. terminalWelcome
 * builds the text from the shortcut's status, the desktop, the command and the verbose flag, so
 * its tests compare strings. TerminalWelcomeMoment holds back a print callback until the shortcut
 * has been asked for and is no longer pending, or until kDesktopPatience runs out, and then calls
 * it once.
 */
#include "app/TerminalWelcome.h"

#include <gtest/gtest.h>

#include "support/FakeClock.h"
#include "support/ManualQueue.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;

// An unbound status carries no keys, and the others ask for Alt+Space. `trigger` is what the
// desktop uses instead, when that differs.
ShortcutStatus status(ShortcutRoute route, ShortcutState state, std::string holder = {},
                      std::string trigger = {}) {
  ShortcutStatus made;
  made.route = route;
  made.state = state;
  made.keys = state == ShortcutState::unbound ? "" : "Alt+Space";
  made.holder = std::move(holder);
  made.trigger = std::move(trigger);
  return made;
}

TEST(TerminalWelcomeTest, ABoundShortcutIsTheFirstThingSaid) {
  EXPECT_EQ(terminalWelcome({status(ShortcutRoute::keyGrab, ShortcutState::active),
                             DesktopKind::otherX11, "orvik", false}),
            "Orvik is running. Press Alt+Space to show it.\n"
            "`orvik toggle` shows or hides it; `orvik settings` opens its settings.\n"
            "Its log is in `journalctl -t orvik`; start it with --verbose to see it here.\n");
}

TEST(TerminalWelcomeTest, WhatStandsInTheWayIsSaidInTheSettingsWords) {
  struct Case {
    const char* name;
    ShortcutStatus shortcut;
    DesktopKind desktop;
    std::string firstLines;
  };
  // "No shortcut shows it yet" belongs to the taken and needsChoice cases. A pending shortcut, or
  // one active on other keys, gets its advice directly: Alt+Space was asked for, but the desktop
  // answers to Ctrl+Alt+O.
  const Case cases[] = {
      {"taken by a holder",
       status(ShortcutRoute::keyGrab, ShortcutState::taken, "GNOME's window menu"),
       DesktopKind::otherX11,
       "Orvik is running. No shortcut shows it yet. Its settings say: Alt+Space is taken by "
       "GNOME's window menu. Choose another shortcut.\n"},
      {"compositor without shortcuts",
       status(ShortcutRoute::compositorConfig, ShortcutState::needsChoice), DesktopKind::sway,
       "Orvik is running. No shortcut shows it yet. Its settings say: sway lets no application "
       "take a shortcut. Add this line to ~/.config/sway/config and reload sway:\n"
       "    bindsym Mod1+space exec '/home/a b/orvik' toggle\n"},
      {"the desktop chose other keys",
       status(ShortcutRoute::portal, ShortcutState::active, {}, "Ctrl+Alt+O"), DesktopKind::kde,
       "Orvik is running. Your desktop shows Orvik on Ctrl+Alt+O. To change it, use System "
       "Settings \u203a Shortcuts \u203a Orvik.\n"},
      {"no answer from the desktop", status(ShortcutRoute::portal, ShortcutState::pending),
       DesktopKind::kde, "Orvik is running. Waiting for your desktop to confirm Alt+Space.\n"},
      {"cleared by the user", status(ShortcutRoute::none, ShortcutState::unbound),
       DesktopKind::gnome, "Orvik is running. It has no shortcut.\n"},
  };
  for (const Case& c : cases) {
    // The command arrives already quoted because its path has a space, and must appear unchanged
    // in both the sway line and the usage line.
    const std::string text = terminalWelcome({c.shortcut, c.desktop, "'/home/a b/orvik'", false});
    // Only the opening is compared here, since the rest is the same for each case; substr copes
    // with a text shorter than expected.
    EXPECT_EQ(text.substr(0, c.firstLines.size()), c.firstLines) << c.name;
    EXPECT_NE(text.find("`'/home/a b/orvik' toggle` shows or hides it; `'/home/a b/orvik' "
                        "settings` opens its settings.\n"),
              std::string::npos)
        << c.name;
  }
}

TEST(TerminalWelcomeTest, AVerboseStartSaysTheLogFollowsHere) {
  const std::string text = terminalWelcome({status(ShortcutRoute::keyGrab, ShortcutState::active),
                                            DesktopKind::otherX11, "orvik", true});
  // With the flag set, this sentence takes the place of the hint to start with --verbose.
  EXPECT_NE(text.find("Its log is in `journalctl -t orvik`, and follows here.\n"),
            std::string::npos);
}

// The callback only counts, so a test can tell a missing print from a repeated one. The queue
// supplies the timeout.
struct TerminalWelcomeMomentTest : ::testing::Test {
  testing::FakeClock clock;
  testing::ManualQueue queue{&clock};
  int printed = 0;
  TerminalWelcomeMoment moment{queue, [this] { ++printed; }};
};

TEST_F(TerminalWelcomeMomentTest, SpeaksOnceTheShortcutWasAskedForAndTheDesktopAnswered) {
  // The desktop's first answers may come before the shortcut was asked for (another copy quitting).
  moment.shortcutChanged(status(ShortcutRoute::keyGrab, ShortcutState::active));
  // Even a final answer prints nothing until shortcutAsked has been called.
  EXPECT_EQ(printed, 0);
  moment.shortcutAsked(status(ShortcutRoute::portal, ShortcutState::pending));
  // One second must stay below kDesktopPatience, or the timeout would print here.
  queue.advance(1s);
  EXPECT_EQ(printed, 0) << "the desktop has not confirmed yet";
  moment.shortcutChanged(status(ShortcutRoute::portal, ShortcutState::active));
  EXPECT_EQ(printed, 1);
  moment.shortcutChanged(status(ShortcutRoute::portal, ShortcutState::taken));
  // This takes time past the timeout begun by shortcutAsked, which must not print a second time.
  queue.advance(TerminalWelcomeMoment::kDesktopPatience);
  EXPECT_EQ(printed, 1) << "only once";
}

TEST_F(TerminalWelcomeMomentTest, ASilentDesktopIsWaitedForOnlySoLong) {
  moment.shortcutAsked(status(ShortcutRoute::portal, ShortcutState::pending));
  // Stopping 1 ms short and then stepping onto the limit fixes the exact moment, with the status
  // still pending.
  queue.advance(TerminalWelcomeMoment::kDesktopPatience - 1ms);
  EXPECT_EQ(printed, 0);
  queue.advance(1ms);
  EXPECT_EQ(printed, 1);
}

TEST_F(TerminalWelcomeMomentTest, AnAnswerGivenAtOnceIsSaidAtOnce) {
  // Unbound counts as an answer, so the print comes without advancing the queue.
  moment.shortcutAsked(status(ShortcutRoute::none, ShortcutState::unbound));
  EXPECT_EQ(printed, 1);
}

}  // namespace
}  // namespace orvik
