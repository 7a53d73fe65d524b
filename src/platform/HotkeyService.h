#pragma once

#include <functional>
#include <string>

namespace orvik {

// The global shortcut that summons the palette from anywhere on the desktop. Main thread;
// `onKeyDown` runs there.
class HotkeyService {
 public:
  virtual ~HotkeyService() = default;
  // Registers the saved shortcut `keys` (a key-sequence text such as "Alt+Space" or "Ctrl+Alt+K"),
  // at start or when a recording is cancelled, replacing any shortcut registered before. False
  // when the desktop refused it or the text names no key; the reason and what the user can do
  // instead are logged. Never fatal: Orvik runs on without it.
  virtual bool registerShortcut(const std::string& keys, std::function<void()> onKeyDown) = 0;
  // Registers `keys` the user has just recorded. Unlike a saved shortcut this is the user's word,
  // which some desktops need before Orvik may change their own settings.
  virtual bool chooseShortcut(const std::string& keys, std::function<void()> onKeyDown) {
    return registerShortcut(keys, std::move(onKeyDown));
  }
  virtual void unregisterShortcut() = 0;
};

}  // namespace orvik
