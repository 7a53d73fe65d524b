#pragma once

#include <QKeySequenceEdit>

#include "settings/ShortcutSetting.h"

namespace orvik {

// The field that records the summon shortcut: one key combination each time it is clicked or
// given focus other than by Tab (Space or Return on it records again). Escape cancels, Backspace
// or Delete clears. Tab moves on, unless a recording is waiting: then Tab is the key recorded.
// While it records, the live shortcut is let go, so that pressing the current keys reaches the
// field; the recorded combination is taken at once. After a recording the keys go on to the window
// again, so Ctrl+W closes it rather than becoming the shortcut. Main thread.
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
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void showStored();
  void arm();
  void finish(const QKeySequence& keys);

  ShortcutSetting& setting_;
  // Whether the next key press is recorded.
  bool armed_ = false;
};

}  // namespace orvik
