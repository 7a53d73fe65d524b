/*
 * Computes the panel's height from its rows and headings, and its origin from the screen under the
 * pointer. y grows upwards here, so a top edge is the origin's y plus the height.
 */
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

double PanelGeometry::height(std::size_t rowCount, bool showsEmptyState,
                             std::span<const std::size_t> groupStarts) {
  if (rowCount > 0)
    return listHeight(std::min(rowCount, kMaxVisibleRows), groupStarts) + kListChrome;
  return showsEmptyState ? kEmptyStateHeight : kSearchRowHeight;
}

double PanelGeometry::rowTop(std::size_t row, std::span<const std::size_t> groupStarts) {
  // `upper_bound` counts the starts up to and including `row`, so a group's first row has its own
  // heading above it. With starts {3, 5}, row 3 has one heading and begins at 3 * 48 + 28 = 172.
  const auto headings =
      std::upper_bound(groupStarts.begin(), groupStarts.end(), row) - groupStarts.begin();
  return static_cast<double>(row) * kRowHeight +
         static_cast<double>(headings) * kGroupHeadingHeight;
}

double PanelGeometry::listHeight(std::size_t rowCount, std::span<const std::size_t> groupStarts) {
  // Without this, `rowCount - 1` would wrap around to a huge unsigned number.
  if (rowCount == 0) return 0;
  return rowTop(rowCount - 1, groupStarts) + kRowHeight;
}

Rect PanelGeometry::resizedKeepingTop(Rect frame, double height) {
  Rect out = frame;
  // The origin is the bottom edge, so it moves by the height lost: y 100 and height 400 resized to
  // 149 gives y 351, and the top stays at 500.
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
