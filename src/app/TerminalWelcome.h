#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "app/ShortcutAdvice.h"
#include "platform/MainQueue.h"

namespace orvik {

// What the welcome paragraph needs to know about this start.
struct WelcomeFacts {
  ShortcutStatus shortcut;
  DesktopKind desktop = DesktopKind::otherX11;
  // This program as a shell runs it: "orvik", or its path when `orvik` on the PATH is another.
  std::string program = "orvik";
  bool verboseLog = false;
};

// The short paragraph the launcher prints when started from a terminal: that it runs, how to show
// it on this desktop (its shortcut, or what stands in the way, in the words of its settings), the
// `toggle` and `settings` commands, and where its log goes.
std::string terminalWelcome(const WelcomeFacts& facts);

// Prints the welcome once, when the shortcut's outcome is known: as soon as the shortcut was
// asked for and the desktop has answered, or `kDesktopPatience` after asking if the desktop stays
// silent (the paragraph then says Orvik is waiting for it). Main thread.
class TerminalWelcomeMoment {
 public:
  static constexpr std::chrono::seconds kDesktopPatience{5};

  TerminalWelcomeMoment(MainQueue& queue, std::function<void()> print)
      : queue_(queue), print_(std::move(print)) {}
  ~TerminalWelcomeMoment() { wait_.cancel(); }
  TerminalWelcomeMoment(const TerminalWelcomeMoment&) = delete;
  TerminalWelcomeMoment& operator=(const TerminalWelcomeMoment&) = delete;

  // The shortcut has been asked for (or there is none to ask for); `status` is where it stands.
  void shortcutAsked(const ShortcutStatus& status);
  // The desktop changed where the shortcut stands.
  void shortcutChanged(const ShortcutStatus& status);

 private:
  void printOnce();

  MainQueue& queue_;
  std::function<void()> print_;
  bool asked_ = false;
  bool printed_ = false;
  TaskHandle wait_;
};

}  // namespace orvik
