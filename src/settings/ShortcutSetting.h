#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/Defaults.h"
#include "platform/HotkeyService.h"

namespace orvik {

// The summon shortcut as the settings' recorder changes it. While the user records, the live
// shortcut is let go, so that the keys reach the recorder even when they are the current ones;
// afterwards the new keys are taken at once. Keys that cannot serve the whole desktop (a bare
// key, or Shift with a key) are refused before the desktop is asked. Keys refused are not kept:
// the previous shortcut is taken back and a warning says why. Main thread; the services outlive it.
class ShortcutSetting {
 public:
  // What the setting works with; `onKeyDown` is what the shortcut does (show or hide the palette).
  struct Services {
    Defaults& defaults;
    HotkeyService& hotkey;
    std::function<void()> onKeyDown;
  };

  ShortcutSetting(Defaults& defaults, HotkeyService& hotkey, std::function<void()> onKeyDown);
  // A recording still under way when the tab goes is cancelled.
  ~ShortcutSetting();
  ShortcutSetting(const ShortcutSetting&) = delete;
  ShortcutSetting& operator=(const ShortcutSetting&) = delete;

  // The stored keys ("Alt+Space"); empty when the user left the shortcut unbound.
  std::string keys() const;
  bool isRecording() const { return recording_; }
  // "Alt+Space is taken by your desktop" after refused keys, until the next recording.
  const std::optional<std::string>& warning() const { return warning_; }
  // Whether the warning is about keys the desktop refused, which the desktop may explain better.
  bool refusedByDesktop() const { return refusedByDesktop_; }

  void beginRecording();
  // Takes the stored shortcut back, unchanged.
  void cancelRecording();
  // Takes `keys` as the new shortcut; empty keys unbind it. Returns false when the desktop
  // refused the keys (the previous shortcut is then kept).
  bool finishRecording(const std::string& keys);

 private:
  void registerStored();

  Defaults& defaults_;
  HotkeyService& hotkey_;
  std::function<void()> onKeyDown_;
  bool recording_ = false;
  std::optional<std::string> warning_;
  bool refusedByDesktop_ = false;
};

}  // namespace orvik
