#pragma once

#include <functional>
#include <string>

namespace orvik {

// The global shortcut that summons the palette from anywhere on the desktop. Main thread;
// `onKeyDown` runs there.
class HotkeyService {
 public:
  virtual ~HotkeyService() = default;
  // Registers `keys` (a key-sequence text such as "Alt+Space" or "Ctrl+Alt+K"), replacing any
  // shortcut registered before. False when the desktop refused it or the text names no key; the
  // reason and what the user can do instead are logged. Never fatal: Orvik runs on without it.
  virtual bool registerShortcut(const std::string& keys, std::function<void()> onKeyDown) = 0;
  virtual void unregisterShortcut() = 0;
};

}  // namespace orvik
