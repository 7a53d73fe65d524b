/*
 * Puts the start-up steps that need older copies gone into one callback, which quitOlderInstances
 * receives. Inside it the order matters: takeOver, then the shortcut, then the log line and ready.
 */
#include "app/ShellStartup.h"

#include "app/GlobalShortcut.h"

namespace orvik {

ShellStartup::ShellStartup(SingleInstance& singleInstance, HotkeyService& hotkey,
                           const Defaults& defaults, Log& log)
    : singleInstance_(singleInstance), hotkey_(hotkey), defaults_(defaults), log_(log) {}

void ShellStartup::run(std::function<void()> toggle, std::function<void()> takeOver,
                       std::function<void()> ready) {
  // The callback captures this, so the ShellStartup object must outlive the wait too. It moves
  // toggle out, so it counts on running once.
  singleInstance_.quitOlderInstances([this, toggle = std::move(toggle),
                                      takeOver = std::move(takeOver),
                                      ready = std::move(ready)]() mutable {
    if (takeOver) takeOver();
    // A refused shortcut is logged by the service; Orvik stays reachable through `orvik
    // toggle`.
    std::string keys = GlobalShortcut::togglePaletteKeys(defaults_);
    // Empty keys skip only the registration; the log line and ready still follow.
    if (!keys.empty()) hotkey_.registerShortcut(keys, std::move(toggle));
    log_.info(LogCategory::app, "Orvik ready");
    if (ready) ready();
  });
}

}  // namespace orvik
