/*
 * Asks the desktop to focus a window and logs an error when the answer does not confirm it.
 * `focus` stops there, while `switchTo` first looks up the application's window and runs the
 * caller's fallback if the focus fails.
 */
#include "palette/WindowSwitching.h"

namespace orvik {

void WindowSwitching::focus(const WindowHit& hit) {
  OpenWindows* desktop = list_.desktop();
  if (!desktop) {
    log_.error(LogCategory::app, "No desktop can focus the window of {}", hit.appName);
    return;
  }
  log_.info(LogCategory::app, "Focusing a window of {}", hit.appName);
  // The callback owns a copy of the name and points straight at the log, so it needs neither `hit`
  // nor this object when the answer comes.
  desktop->focusWindow(
      hit.window, [log = &log_, name = hit.appName](bool confirmed, std::string detail) {
        if (!confirmed) {
          log->error(LogCategory::app, "Could not focus the window of {}: {}", name, detail);
        }
      });
}

bool WindowSwitching::switchTo(const AppEntry& app, std::function<void()> launchInstead) {
  if (!list_.offered()) return false;
  const WindowHit* window = list_.mostRecentOf(app.desktopFileID);
  if (!window) return false;
  log_.info(LogCategory::app, "Switching to {}", app.name);
  list_.desktop()->focusWindow(window->window, [log = &log_, name = app.name,
                                                launchInstead = std::move(launchInstead)](
                                                   bool confirmed, std::string detail) {
    if (confirmed) return;
    log->error(LogCategory::app, "Could not switch to {}: {}; starting it instead", name, detail);
    if (launchInstead) launchInstead();
  });
  // True means only that the focus was requested; a later failure is handled by the callback, not
  // by the caller.
  return true;
}

}  // namespace orvik
