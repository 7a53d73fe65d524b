#pragma once

#include "platform/Geometry.h"

namespace orvik {

// The widths of the four sides of a band around or inside a window.
struct FrameEdges {
  double left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const FrameEdges&) const = default;
};

// What the user sees of a window versus the area its application draws in (window coordinates).
// The window manager adds its `decorations` (title bar, borders) around the client area; an
// application that draws its own decorations keeps transparent `shadows` inside its client area,
// which the user does not see as part of the window. Usually one of the two is zero. Pure
// functions, each the inverse of the other.
//
// Example: a client area (100, 50, 800, 600) with a 1-pixel border and a 22-pixel title bar
// (decorations 1, 1, 22, 1) shows as (99, 28, 802, 623); a client area (100, 50, 852, 652) with
// shadows (26, 26, 23, 29) shows as (126, 73, 800, 600).
struct WindowFrame {
  static Rect visibleFrame(Rect clientArea, FrameEdges decorations, FrameEdges shadows) {
    const double left = decorations.left - shadows.left, right = decorations.right - shadows.right;
    const double top = decorations.top - shadows.top, bottom = decorations.bottom - shadows.bottom;
    return {{clientArea.origin.x - left, clientArea.origin.y - top},
            {clientArea.size.width + left + right, clientArea.size.height + top + bottom}};
  }

  static Rect clientArea(Rect visibleFrame, FrameEdges decorations, FrameEdges shadows) {
    const double left = decorations.left - shadows.left, right = decorations.right - shadows.right;
    const double top = decorations.top - shadows.top, bottom = decorations.bottom - shadows.bottom;
    return {{visibleFrame.origin.x + left, visibleFrame.origin.y + top},
            {visibleFrame.size.width - left - right, visibleFrame.size.height - top - bottom}};
  }
};

}  // namespace orvik
