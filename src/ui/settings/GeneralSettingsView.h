#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "settings/GeneralSettings.h"
#include "settings/ShortcutSetting.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace orvik {

class FormSection;
class ShortcutRecorder;
class WarningLabel;

// The General tab: the summon shortcut, starting at login, update checks, the default currency,
// window actions and appearance switching. Draws `GeneralSettings` and forwards the user's
// changes to it. Main thread; owns its view-models.
class GeneralSettingsView : public QWidget {
 public:
  // `checkForUpdates`, when set, is offered as "Check Now" beside the update switch.
  GeneralSettingsView(GeneralSettings::Services services, ShortcutSetting::Services shortcut,
                      std::function<void()> checkForUpdates, QWidget* parent = nullptr);
  ~GeneralSettingsView() override;

  GeneralSettings& settings() { return *settings_; }
  ShortcutRecorder* recorder() const { return recorder_; }
  // Where a row explaining how to bind the shortcut on this desktop can go, under the recorder.
  QVBoxLayout* shortcutHelpSlot() const { return shortcutHelp_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void update();

  std::unique_ptr<GeneralSettings> settings_;
  std::unique_ptr<ShortcutSetting> shortcut_;
  ShortcutRecorder* recorder_;
  WarningLabel* shortcutWarning_;
  QVBoxLayout* shortcutHelp_;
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
  WarningLabel* windowUnavailable_;
  FormSection* appearanceSection_;
  QCheckBox* appearance_;
  bool updating_ = false;
};

}  // namespace orvik
