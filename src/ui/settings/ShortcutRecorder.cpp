#include "ui/settings/ShortcutRecorder.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "settings/SettingsTexts.h"

namespace orvik {
namespace {

bool isModifierKey(int key) {
  return key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Alt ||
         key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R ||
         key == Qt::Key_AltGr || key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R ||
         key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == 0 || key == Qt::Key_unknown;
}

constexpr Qt::KeyboardModifiers kShortcutModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier;

}  // namespace

ShortcutRecorder::ShortcutRecorder(ShortcutSetting& setting, QWidget* parent)
    : QKeySequenceEdit(parent), setting_(setting) {
  setMinimumWidth(180);
  // The window opens without the field focused, so the shortcut stays live until clicked.
  setFocusPolicy(Qt::StrongFocus);
  // The text field inside is what a screen reader lands on; it carries the field's name.
  std::string_view label = SettingsTexts::kShortcutLabel;
  if (auto* edit = findChild<QLineEdit*>())
    edit->setAccessibleName(QString::fromUtf8(label.data(), label.size() - 1));
  showStored();
}

void ShortcutRecorder::showStored() {
  setKeySequence(QKeySequence::fromString(QString::fromStdString(setting_.keys()),
                                          QKeySequence::PortableText));
}

bool ShortcutRecorder::event(QEvent* event) {
  // Unless it records, the field claims no keys: the window's own shortcuts keep working.
  if (!armed_ && event->type() == QEvent::ShortcutOverride) return QWidget::event(event);
  // Tab moves focus as everywhere else in the window, unless a recording waits for its keys.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      if (armed_) {
        keyPressEvent(key);
        return true;
      }
      if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return QWidget::event(event);
    }
  }
  return QKeySequenceEdit::event(event);
}

void ShortcutRecorder::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers() & kShortcutModifiers;
  if (!armed_) {
    if (modifiers == Qt::NoModifier &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
      arm();
      return;
    }
    QWidget::keyPressEvent(event);
    return;
  }
  if (isModifierKey(key)) return;
  if (modifiers == Qt::NoModifier && key == Qt::Key_Escape) {
    armed_ = false;
    setting_.cancelRecording();
    showStored();
    emit settled();
    return;
  }
  if (modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
    finish(QKeySequence());
    return;
  }
  // Shift+Tab arrives as Backtab; it is recorded as the keys pressed.
  const Qt::Key recorded = key == Qt::Key_Backtab ? Qt::Key_Tab : static_cast<Qt::Key>(key);
  finish(QKeySequence(QKeyCombination(modifiers, recorded)));
}

void ShortcutRecorder::keyReleaseEvent(QKeyEvent* event) {
  event->accept();
}

void ShortcutRecorder::finish(const QKeySequence& keys) {
  armed_ = false;
  setting_.beginRecording();
  setting_.finishRecording(keys.toString(QKeySequence::PortableText).toStdString());
  showStored();
  emit settled();
}

void ShortcutRecorder::arm() {
  armed_ = true;
  setting_.beginRecording();
  emit settled();
}

void ShortcutRecorder::focusInEvent(QFocusEvent* event) {
  QKeySequenceEdit::focusInEvent(event);
  // Passing through with Tab records nothing: Space or Return starts a recording there.
  const Qt::FocusReason reason = event->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) arm();
}

void ShortcutRecorder::mousePressEvent(QMouseEvent* event) {
  QKeySequenceEdit::mousePressEvent(event);
  if (!armed_) arm();
}

void ShortcutRecorder::focusOutEvent(QFocusEvent* event) {
  armed_ = false;
  if (setting_.isRecording()) {
    setting_.cancelRecording();
    showStored();
    emit settled();
  }
  QKeySequenceEdit::focusOutEvent(event);
}

}  // namespace orvik
