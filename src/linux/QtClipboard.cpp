#include "linux/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvik {

bool QtClipboard::setString(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->clear(QClipboard::Clipboard);
  clipboard->setText(QString::fromStdString(text), QClipboard::Clipboard);
  // Under X11 the server has named Orvik the selection's owner; under Wayland Orvik's offer
  // stands. Qt only warns when either fails.
  return clipboard->ownsClipboard();
}

}  // namespace orvik
