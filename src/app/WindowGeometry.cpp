/*
 * Picks the rectangle a window command moves a window to, and formats rectangles as text. The
 * planner finds the monitor under the window's centre, then computes the target inside that
 * monitor's usable area, which may start below or beside the monitor's own edge. Nothing is stored
 * between calls.
 */
#include "app/WindowGeometry.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace orvik {
namespace {

std::string number(double value) {
  std::array<char, 400> buffer;  // room for any double in fixed notation
  auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed)
          .ptr;
  return std::string(buffer.data(), end);
}

}  // namespace

Point WindowGeometry::centre(Rect frame) {
  return {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
}

std::optional<std::size_t> WindowGeometry::monitorContaining(
    Point point, const std::vector<MonitorArea>& monitors) {
  // Containment gets a full pass before the primary flag is looked at, so a primary monitor listed
  // first cannot win over a later one that holds the point.
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].frame.contains(point)) return i;
  }
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].primary) return i;
  }
  if (monitors.empty()) return std::nullopt;
  return 0;
}

Rect WindowGeometry::targetFrame(WindowAction action, Rect current, Rect usable) {
  if (action == WindowAction::almostMaximize) {
    const double m = kAlmostMaximizeMargin;
    return {{usable.origin.x + m, usable.origin.y + m},
            {usable.size.width - 2 * m, usable.size.height - 2 * m}};
  }
  // Every action other than almostMaximize is handled as centring.
  const Size size = current.size;
  // On an area (0, 25, 1440, 875), a window 1000 high gives 25 - 62.5 = -37.5, which max raises to
  // 25.
  const double x = std::max(usable.origin.x,
                            usable.origin.x + (usable.size.width - size.width) * kCentringShare);
  const double y = std::max(usable.origin.y,
                            usable.origin.y + (usable.size.height - size.height) * kCentringShare);
  return {{x, y}, size};
}

std::optional<Rect> WindowGeometry::plan(WindowAction action, Rect current,
                                         const std::vector<MonitorArea>& monitors) {
  auto index = monitorContaining(centre(current), monitors);
  if (!index) return std::nullopt;
  return targetFrame(action, current, monitors[*index].usable);
}

std::string WindowGeometry::describe(Rect rect) {
  return "(" + number(rect.origin.x) + ", " + number(rect.origin.y) + ", " +
         number(rect.size.width) + ", " + number(rect.size.height) + ")";
}

}  // namespace orvik
