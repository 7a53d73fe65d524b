/*
 * Replaces the desktop clipboard's content with the given text, or does nothing when Qt has no
 * clipboard to give.
 */
#include "linux/QtPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvik {

void QtPasteboard::setString(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  clipboard->clear(QClipboard::Clipboard);
  clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

}  // namespace orvik
