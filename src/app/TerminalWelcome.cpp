/*
 * Builds the welcome text from the shortcut's state and decides when to print it. A moment object
 * waits for the first shortcutAsked; a settled status prints at once, while a pending one starts a
 * timer that races with shortcutChanged. Both ways end in printOnce, which lets only the first
 * through.
 */
#include "app/TerminalWelcome.h"

namespace orvik {

namespace {

// The sentence after "Orvik is running.", and a line to copy where the desktop needs one.
std::string shortcutSentence(const WelcomeFacts& facts, std::string& lineToCopy) {
  const ShortcutStatus& status = facts.shortcut;
  // Returns before any advice is sought, so `lineToCopy` stays empty and no indented line is
  // printed.
  if (status.state == ShortcutState::unbound) return "It has no shortcut.";
  const ShortcutAdvice advice = adviseShortcut(status, facts.desktop, facts.program + " toggle");
  lineToCopy = advice.configLine;
  // A warning replaces the "Press" sentence even though the shortcut is active.
  if (status.state == ShortcutState::active)
    return advice.warning.empty() ? "Press " + status.keys + " to show it." : advice.warning;
  if (status.state == ShortcutState::pending) return advice.warning;
  return "No shortcut shows it yet. Its settings say: " + advice.warning;
}

}  // namespace

std::string terminalWelcome(const WelcomeFacts& facts) {
  std::string lineToCopy;
  std::string text = "Orvik is running. " + shortcutSentence(facts, lineToCopy) + "\n";
  if (!lineToCopy.empty()) text += "    " + lineToCopy + "\n";
  text += "`" + facts.program + " toggle` shows or hides it; `" + facts.program +
          " settings` opens its settings.\n";
  text += facts.verboseLog
              ? "Its log is in `journalctl -t orvik`, and follows here.\n"
              : "Its log is in `journalctl -t orvik`; start it with --verbose to see it here.\n";
  return text;
}

void TerminalWelcomeMoment::shortcutAsked(const ShortcutStatus& status) {
  if (asked_) return;
  asked_ = true;
  if (status.state != ShortcutState::pending) {
    printOnce();
    return;
  }
  wait_ = queue_.postAfter(std::chrono::duration_cast<std::chrono::milliseconds>(kDesktopPatience),
                           [this] { printOnce(); });
}

void TerminalWelcomeMoment::shortcutChanged(const ShortcutStatus& status) {
  // Changes reported before shortcutAsked are dropped, since that call brings the status itself.
  if (asked_ && status.state != ShortcutState::pending) printOnce();
}

void TerminalWelcomeMoment::printOnce() {
  if (printed_) return;
  // Set before `print_` runs, so a call made from inside it returns at the check above.
  printed_ = true;
  wait_.cancel();
  if (print_) print_();
}

}  // namespace orvik
