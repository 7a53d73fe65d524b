#include "ui/ApplicationSetup.h"

#include <QApplication>
#include <QIcon>

namespace orvik {

void setUpApplication() {
  QApplication::setApplicationName("Orvik");
  QApplication::setDesktopFileName("org.orvik.Orvik");
  QApplication::setWindowIcon(QIcon(":/orvik/org.orvik.Orvik.svg"));
  // Outside a full desktop Qt knows no icon theme; symbols then come from the common one.
  QIcon::setFallbackThemeName("Adwaita");
}

}  // namespace orvik
