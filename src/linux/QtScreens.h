#pragma once

#include <QRect>

#include "platform/Screens.h"

namespace orvik {

// Screens and the pointer through Qt, turned from Qt's top-left coordinates into bottom-left
// coordinates measured from the primary screen's bottom edge. Needs a QGuiApplication. Main
// thread.
class QtScreens : public Screens {
 public:
  Point mouseLocation() const override;
  std::vector<ScreenInfo> screens() const override;

  // A window's rectangle between Qt's coordinates and these.
  static Rect fromQt(const QRect& rect);
  static QRect toQt(const Rect& rect);
};

}  // namespace orvik
