#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "app/ShortcutAdvice.h"
#include "settings/GeneralSettings.h"
#include "settings/ShortcutSetting.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace orvik {

class FormSection;
class ShortcutHelpRow;
class ShortcutRecorder;
class WarningLabel;

// What the tab says under the recorder about reaching the shortcut on this desktop, and what its
// buttons do. Without `advice` nothing is said.
struct ShortcutHelp {
  std::function<ShortcutAdvice()> advice;
  // Moves the desktop's own binding aside so the shortcut can be Orvik's.
  std::function<void()> takeOver;
  // Opens the desktop's own shortcut settings.
  std::function<void()> openDesktopSettings;
};

// The General tab: the summon shortcut, starting at login, update checks, the default currency,
// window actions and appearance switching. Draws `GeneralSettings` and forwards the user's
// changes to it. Main thread; owns its view-models.
class GeneralSettingsView : public QWidget {
 public:
  // `checkForUpdates`, when set, is offered as "Check Now" beside the update switch.
  GeneralSettingsView(GeneralSettings::Services services, ShortcutSetting::Services shortcut,
                      std::function<void()> checkForUpdates, ShortcutHelp help = {},
                      QWidget* parent = nullptr);
  ~GeneralSettingsView() override;

  GeneralSettings& settings() { return *settings_; }
  ShortcutRecorder* recorder() const { return recorder_; }
  ShortcutHelpRow* shortcutHelpRow() const { return shortcutHelpRow_; }
  // Reads the shortcut's advice again, as after the desktop answered.
  void refreshShortcut() { update(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void update();

  std::unique_ptr<GeneralSettings> settings_;
  std::unique_ptr<ShortcutSetting> shortcut_;
  ShortcutRecorder* recorder_;
  WarningLabel* shortcutWarning_;
  ShortcutHelp shortcutHelp_;
  ShortcutHelpRow* shortcutHelpRow_;
  FormSection* loginSection_;
  QCheckBox* openAtLogin_;
  QWidget* approvalRow_;
  WarningLabel* buildFolderWarning_;
  FormSection* updatesSection_;
  QCheckBox* checkForUpdates_;
  FormSection* currencySection_;
  QComboBox* currency_;
  FormSection* windowSection_;
  QCheckBox* windowActions_;
  QCheckBox* windowSwitching_;
  WarningLabel* switchingUnavailable_;
  FormSection* switchingSection_;
  WarningLabel* windowUnavailable_;
  FormSection* appearanceSection_;
  QCheckBox* appearance_;
  QCheckBox* sessionCommands_;
  bool updating_ = false;
};

}  // namespace orvik
