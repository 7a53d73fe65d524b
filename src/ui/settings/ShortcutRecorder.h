#pragma once

#include <QKeySequenceEdit>

#include "settings/ShortcutSetting.h"

namespace orvik {

// The field that records the summon shortcut: one key combination. Escape cancels, Backspace or
// Delete clears, Tab moves on. While it has focus the live shortcut is let go, so that pressing
// the current keys reaches the field; each recorded combination is taken at once. Main thread.
class ShortcutRecorder : public QKeySequenceEdit {
  Q_OBJECT
 public:
  ShortcutRecorder(ShortcutSetting& setting, QWidget* parent = nullptr);

 signals:
  // After every recording, cancel or clear: the warning may have changed.
  void settled();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void showStored();
  void finish(const QKeySequence& keys);

  ShortcutSetting& setting_;
};

}  // namespace orvik
