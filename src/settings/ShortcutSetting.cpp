/*
 * Carries the hotkey registration through a recording: beginning one releases the live shortcut,
 * and finishing or cancelling it registers new keys, restores the stored ones or leaves the
 * shortcut unbound. The stored text changes only for accepted or empty keys, so registerStored can
 * read it back after a refusal.
 */
#include "settings/ShortcutSetting.h"

#include "app/GlobalShortcut.h"
#include "app/ShortcutKeys.h"
#include "settings/SettingsTexts.h"

namespace orvik {

ShortcutSetting::ShortcutSetting(Defaults& defaults, HotkeyService& hotkey,
                                 std::function<void()> onKeyDown)
    : defaults_(defaults), hotkey_(hotkey), onKeyDown_(std::move(onKeyDown)) {}

ShortcutSetting::~ShortcutSetting() {
  // beginRecording released the shortcut, so leaving without this would keep the stored keys
  // unregistered.
  if (recording_) cancelRecording();
}

std::string ShortcutSetting::keys() const {
  return GlobalShortcut::togglePaletteKeys(defaults_);
}

void ShortcutSetting::beginRecording() {
  // A repeated call returns before it can clear the warning or release the shortcut again.
  if (recording_) return;
  recording_ = true;
  warning_.reset();
  refusedByDesktop_ = false;
  hotkey_.unregisterShortcut();
}

void ShortcutSetting::cancelRecording() {
  if (!recording_) return;
  recording_ = false;
  registerStored();
}

bool ShortcutSetting::finishRecording(const std::string& keys) {
  // A finished recording always lets go of what was held, also when none was begun.
  recording_ = false;
  refusedByDesktop_ = false;
  hotkey_.unregisterShortcut();
  if (keys.empty()) {
    defaults_.setString(GlobalShortcut::kName, "");
    warning_.reset();
    return true;
  }
  if (!ShortcutKeys::isGlobalShortcutText(keys)) {
    warning_ = keys + std::string(SettingsTexts::kShortcutNeedsModifierSuffix);
    registerStored();
    return false;
  }
  // The keys are stored only once the service takes them; stored earlier, registerStored below
  // would ask for the refused keys again.
  if (hotkey_.chooseShortcut(keys, onKeyDown_)) {
    defaults_.setString(GlobalShortcut::kName, keys);
    warning_.reset();
    return true;
  }
  warning_ = keys + std::string(SettingsTexts::kShortcutTakenSuffix);
  refusedByDesktop_ = true;
  registerStored();
  return false;
}

void ShortcutSetting::registerStored() {
  std::string stored = keys();
  // An unbound shortcut leaves the palette to the tray and `orvik toggle`.
  if (!stored.empty()) hotkey_.registerShortcut(stored, onKeyDown_);
}

}  // namespace orvik
