#pragma once

#include <QWidget>
#include <functional>

#include "app/ShortcutAdvice.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvik {

class WarningLabel;

// The row under the shortcut recorder that says why the shortcut does not work yet and what to
// do: a warning, "Use it for Orvik" when GNOME's binding can be moved aside, a button to the
// desktop's own shortcut settings, and the compositor line with a Copy button. Hidden when all is
// well. Main thread; a child of the settings form.
class ShortcutHelpRow : public QWidget {
 public:
  explicit ShortcutHelpRow(QWidget* parent = nullptr);

  void setAdvice(const ShortcutAdvice& advice);
  // Runs when the user asks to take the keys over from their holder.
  void setOnTakeOver(std::function<void()> onTakeOver) { onTakeOver_ = std::move(onTakeOver); }
  // Runs when the user asks for the desktop's own shortcut settings.
  void setOnOpenSettings(std::function<void()> onOpen) { onOpenSettings_ = std::move(onOpen); }

  WarningLabel& warning() const { return *warning_; }
  QPushButton& takeOverButton() const { return *takeOver_; }
  QLineEdit& configLine() const { return *configLine_; }
  QPushButton& copyButton() const { return *copy_; }
  QPushButton& openSettingsButton() const { return *openSettings_; }

 private:
  WarningLabel* warning_;
  QPushButton* takeOver_;
  QLineEdit* configLine_;
  QPushButton* copy_;
  QPushButton* openSettings_;
  std::function<void()> onTakeOver_;
  std::function<void()> onOpenSettings_;
};

}  // namespace orvik
