/*
 * Works out which part of a monitor is free of panels, trying per-monitor work areas, then struts,
 * then the single desktop work area. Each source is reduced to an optional rectangle by way of
 * `intersection`, so an empty result and a missing one look alike to usableArea.
 */
#include "app/UsableArea.h"

#include <algorithm>

namespace orvik {
namespace {

double area(Rect r) {
  return r.size.width * r.size.height;
}

Rect fromEdges(double left, double top, double right, double bottom) {
  return {{left, top}, {right - left, bottom - top}};
}

// Bands span from start to end with both ends included.
double span(double start, double end) {
  // Rows 0 to 1079 make 1080.
  return end - start + 1;
}

std::optional<Rect> fromWorkAreas(Rect monitor, const std::vector<Rect>& workAreas) {
  std::optional<Rect> best;
  for (const Rect& candidate : workAreas) {
    auto overlap = intersection(candidate, monitor);
    // Compares the clipped parts, not the whole work areas; on a tie the earlier one stays.
    if (overlap && (!best || area(*overlap) > area(*best))) best = overlap;
  }
  return best;
}

// Bands are measured from the desktop's edges. On a desktop 3840 wide with two monitors of 1920, a
// right strut of 40 covers 3800 to 3840: the left monitor is untouched and the right one ends at
// 3800. Bands on the same edge do not add up; the deepest one counts.
std::optional<Rect> withoutStruts(Rect monitor, Size desktop, const std::vector<Strut>& struts) {
  double left = monitor.minX(), top = monitor.minY();
  double right = monitor.maxX(), bottom = monitor.maxY();
  for (const Strut& s : struts) {
    if (s.left > 0) {
      Rect band{{0, s.leftStartY}, {s.left, span(s.leftStartY, s.leftEndY)}};
      if (intersection(band, monitor)) left = std::max(left, band.maxX());
    }
    if (s.right > 0) {
      Rect band{{desktop.width - s.right, s.rightStartY},
                {s.right, span(s.rightStartY, s.rightEndY)}};
      if (intersection(band, monitor)) right = std::min(right, band.minX());
    }
    if (s.top > 0) {
      Rect band{{s.topStartX, 0}, {span(s.topStartX, s.topEndX), s.top}};
      if (intersection(band, monitor)) top = std::max(top, band.maxY());
    }
    if (s.bottom > 0) {
      Rect band{{s.bottomStartX, desktop.height - s.bottom},
                {span(s.bottomStartX, s.bottomEndX), s.bottom}};
      if (intersection(band, monitor)) bottom = std::min(bottom, band.minY());
    }
  }
  if (right <= left || bottom <= top) return std::nullopt;
  return fromEdges(left, top, right, bottom);
}

}  // namespace

Strut Strut::alongWholeEdges(double left, double right, double top, double bottom, Size desktop) {
  // Ends are inclusive, hence the minus one, which `span` adds back.
  const double lastRow = desktop.height - 1, lastColumn = desktop.width - 1;
  return Strut{left, right, top, bottom, 0, lastRow, 0, lastRow, 0, lastColumn, 0, lastColumn};
}

std::optional<Rect> intersection(Rect a, Rect b) {
  const double left = std::max(a.minX(), b.minX()), right = std::min(a.maxX(), b.maxX());
  const double top = std::max(a.minY(), b.minY()), bottom = std::min(a.maxY(), b.maxY());
  // Rectangles that merely touch do not overlap.
  if (right <= left || bottom <= top) return std::nullopt;
  return fromEdges(left, top, right, bottom);
}

Rect usableArea(Rect monitor, const ReservedSpace& reserved) {
  std::optional<Rect> usable;
  if (reserved.workAreas) usable = fromWorkAreas(monitor, *reserved.workAreas);
  // Work areas that all miss the monitor fall through to the struts. Struts that leave nothing
  // lead to the whole monitor, without trying `workArea`.
  if (!usable && reserved.struts) {
    usable = withoutStruts(monitor, reserved.desktop, *reserved.struts);
  } else if (!usable && reserved.workArea) {
    usable = intersection(*reserved.workArea, monitor);
  }
  return usable.value_or(monitor);
}

}  // namespace orvik
