#pragma once

#include <optional>
#include <vector>

#include "platform/Geometry.h"

namespace orvik {

// Space a panel or dock reserves along the edges of the whole desktop (not of one monitor): a
// band `left` wide along the left edge from row `leftStartY` to row `leftEndY` (both included),
// and so on for the other edges. A band of width 0 reserves nothing.
struct Strut {
  double left = 0, right = 0, top = 0, bottom = 0;
  double leftStartY = 0, leftEndY = 0;
  double rightStartY = 0, rightEndY = 0;
  double topStartX = 0, topEndX = 0;
  double bottomStartX = 0, bottomEndX = 0;
  bool operator==(const Strut&) const = default;

  // A strut whose bands run along the whole edge (the older form, without start and end).
  static Strut alongWholeEdges(double left, double right, double top, double bottom, Size desktop);
};

// What the desktop says about reserved space, in window coordinates (top-left origin). Each
// source is absent when the desktop does not offer it.
struct ReservedSpace {
  Size desktop;                                // the size of the whole desktop
  std::optional<std::vector<Rect>> workAreas;  // one work area per monitor, from the desktop
  std::optional<std::vector<Strut>> struts;    // every window's reservation
  std::optional<Rect> workArea;                // one work area for the whole desktop
  bool operator==(const ReservedSpace&) const = default;
};

// The part of `monitor` that windows may use, from the most precise source offered:
// 1. the per-monitor work area overlapping `monitor` most, clipped to it;
// 2. otherwise `monitor` minus the struts' bands that overlap it: a band along the left edge
//    pushes the monitor's left edge to the band's right edge, and so on;
// 3. otherwise the desktop's work area clipped to `monitor`;
// 4. otherwise, or when the result would be empty, the whole monitor.
// Pure function.
Rect usableArea(Rect monitor, const ReservedSpace& reserved);

// The overlap of two rectangles; nothing when they do not overlap with a positive area.
std::optional<Rect> intersection(Rect a, Rect b);

}  // namespace orvik
