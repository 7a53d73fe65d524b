#include "app/PanelGeometry.h"

#include <algorithm>
#include <cmath>

namespace orvik {

namespace {

// The pointer test used for screens: a pointer's y names the pixel row below it, so the top edge
// belongs to the screen and the bottom edge to the one beneath.
bool pointerIn(Point p, const Rect& r) {
  return p.x >= r.minX() && p.x < r.maxX() && p.y > r.minY() && p.y <= r.maxY();
}

}  // namespace

double PanelGeometry::height(std::size_t rowCount, bool showsEmptyState) {
  if (rowCount > 0) {
    return static_cast<double>(std::min(rowCount, kMaxVisibleRows)) * kRowHeight + kListChrome;
  }
  return showsEmptyState ? kEmptyStateHeight : kSearchRowHeight;
}

Rect PanelGeometry::resizedKeepingTop(Rect frame, double height) {
  Rect out = frame;
  out.origin.y = frame.origin.y + (frame.size.height - height);
  out.size.height = height;
  return out;
}

std::optional<ScreenInfo> PanelGeometry::screenWithMouse(Point mouse,
                                                         const std::vector<ScreenInfo>& screens) {
  for (auto& screen : screens) {
    if (pointerIn(mouse, screen.frame)) return screen;
  }
  if (screens.empty()) return std::nullopt;
  return screens.front();
}

std::optional<Point> PanelGeometry::origin(const Screens& screens, Size panelSize) {
  auto screen = screenWithMouse(screens.mouseLocation(), screens.screens());
  if (!screen) return std::nullopt;
  const Rect& vf = screen->visibleFrame;
  double midX = vf.minX() + vf.size.width / 2;
  return Point{std::round(midX - 0.5 * panelSize.width),
               std::round(vf.maxY() - kTopOffsetShare * vf.size.height - panelSize.height)};
}

}  // namespace orvik
