#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/WindowAction.h"

namespace orvik {

// One monitor as the window commands see it. Window coordinates: origin at the top-left of the
// desktop, y growing downward (on X11 one unit is one device pixel of the root window).
struct MonitorArea {
  Rect frame;   // the whole monitor
  Rect usable;  // without the panels and docks that reserve space on it
  bool primary = false;
  bool operator==(const MonitorArea&) const = default;
};

// Where "Center Window" and "Almost Maximize Window" put a window. Pure functions over window
// coordinates; the frame is the window's visible frame (title bar and borders included).
//
// The window goes to the monitor holding its frame's centre (else the primary monitor, else the
// first), and within that monitor's usable area:
//
//   center          keeps the size; each axis is centred, but never starts before the area:
//                   x = max(area.x, area.x + (area.width - width) * 0.5), the same for y
//   almostMaximize  the area inset by 12 on every side
//
// Worked example: an 800 x 600 window, usable area (0, 25, 1440, 875):
//   center          x = 0 + (1440 - 800) * 0.5 = 320, y = 25 + (875 - 600) * 0.5 = 162.5
//                   -> (320, 162.5, 800, 600)
//   almostMaximize  (0 + 12, 25 + 12, 1440 - 24, 875 - 24) = (12, 37, 1416, 851)
// A 1600-wide window on that area gets x = max(0, 0 - 80) = 0: pinned to the left edge rather
// than pushed off the monitor, and still centred vertically.
struct WindowGeometry {
  // Almost maximized leaves this much of the area free on each side, so the desktop still shows
  // around the window and it does not read as maximized.
  static constexpr double kAlmostMaximizeMargin = 12;
  // Centring splits the free space evenly between the two sides.
  static constexpr double kCentringShare = 0.5;

  static Point centre(Rect frame);

  // The monitor whose frame holds `point` (left and top edges inclusive, right and bottom
  // exclusive), else the primary one, else the first; nothing when there is no monitor.
  static std::optional<std::size_t> monitorContaining(Point point,
                                                      const std::vector<MonitorArea>& monitors);

  // Where `action` puts a window whose frame is `current`, within `usable`.
  static Rect targetFrame(WindowAction action, Rect current, Rect usable);

  // The whole decision: the monitor from the frame's centre, then the target frame in its usable
  // area. Nothing when there is no monitor.
  static std::optional<Rect> plan(WindowAction action, Rect current,
                                  const std::vector<MonitorArea>& monitors);

  // "(x, y, width, height)", shortest exact decimals: "(320, 162.5, 800, 600)". For the log.
  static std::string describe(Rect rect);
};

}  // namespace orvik
