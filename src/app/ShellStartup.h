#pragma once

#include <functional>

#include "app/SingleInstance.h"
#include "platform/Defaults.h"
#include "platform/HotkeyService.h"
#include "platform/Log.h"

namespace orvik {

// The last step of launching: once older copies have quit, take the global shortcut (and
// whatever else only one copy may hold, such as the `orvik toggle` socket), then report ready.
// Runs once per process, on the main thread; the objects it is given must outlive the wait.
class ShellStartup {
 public:
  ShellStartup(SingleInstance& singleInstance, HotkeyService& hotkey, const Defaults& defaults,
               Log& log);

  // `toggle` is what the shortcut does; `takeOver` runs after the handshake, before the shortcut;
  // `ready` once the shortcut has been asked for (the desktop may answer later).
  void run(std::function<void()> toggle, std::function<void()> takeOver = {},
           std::function<void()> ready = {});

 private:
  SingleInstance& singleInstance_;
  HotkeyService& hotkey_;
  const Defaults& defaults_;
  Log& log_;
};

}  // namespace orvik
