/*
 * Converts between Qt's coordinates, where y grows downwards, and ones where y grows upwards from
 * the primary screen's bottom edge.
 */
#include "linux/QtScreens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace orvik {
namespace {

// The y of the primary screen's bottom edge in Qt's coordinates: the line where y is 0 after
// the flip.
double flipLine() {
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return 0;
  QRect frame = primary->geometry();
  return frame.y() + frame.height();
}

// The origin moves from the top left corner to the bottom left, so the height is subtracted too:
// with a flip of 1080, y 100 and height 200 become y 780. toQt goes back through the top edge,
// 1080 - 980 = 100.
Rect toBottomLeft(const QRect& rect, double flip) {
  return {{double(rect.x()), flip - rect.y() - rect.height()},
          {double(rect.width()), double(rect.height())}};
}

}  // namespace

Rect QtScreens::fromQt(const QRect& rect) {
  return toBottomLeft(rect, flipLine());
}

QRect QtScreens::toQt(const Rect& rect) {
  return QRect(qRound(rect.origin.x), qRound(flipLine() - rect.maxY()), qRound(rect.size.width),
               qRound(rect.size.height));
}

Point QtScreens::mouseLocation() const {
  QPoint pos = QCursor::pos();
  return {double(pos.x()), flipLine() - pos.y()};
}

std::vector<ScreenInfo> QtScreens::screens() const {
  std::vector<ScreenInfo> out;
  QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return out;
  double flip = flipLine();
  auto add = [&](QScreen* screen) {
    out.push_back(
        {toBottomLeft(screen->geometry(), flip), toBottomLeft(screen->availableGeometry(), flip)});
  };
  // The primary screen goes first, whatever its place in Qt's list; the loop then skips it.
  add(primary);
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen != primary) add(screen);
  }
  return out;
}

}  // namespace orvik
