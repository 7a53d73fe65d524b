/*
 * Checks that the client area and the visible frame convert into each other: decorations grow the
 * rectangle outwards and shadows shrink it inwards.
 */
#include "app/WindowFrame.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

Rect rect(double x, double y, double width, double height) {
  return {{x, y}, {width, height}};
}

TEST(WindowFrameTest, VisibleFrameAndClientAreaConvertBothWays) {
  struct Case {
    const char* name;
    Rect client;
    FrameEdges decorations;
    FrameEdges shadows;
    Rect visible;
  };
  // Edges are listed left, right, top, bottom. In the uneven case the width is 100 + 4 - 3 = 101
  // and the height 100 + 30 + 2 = 132, while the right shadow leaves the origin alone.
  const Case cases[] = {
      {"no frame", rect(10, 20, 300, 200), {}, {}, rect(10, 20, 300, 200)},
      {"title bar and borders around",
       rect(100, 50, 800, 600),
       {1, 1, 22, 1},
       {},
       rect(99, 28, 802, 623)},
      {"shadows inside an application's own decorations",
       rect(100, 50, 852, 652),
       {},
       {26, 26, 23, 29},
       rect(126, 73, 800, 600)},
      {"uneven sides", rect(0, 0, 100, 100), {4, 0, 30, 2}, {0, 3, 0, 0}, rect(-4, -30, 101, 132)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowFrame::visibleFrame(c.client, c.decorations, c.shadows), c.visible) << c.name;
    // Running the same row backwards proves the two conversions are exact inverses.
    EXPECT_EQ(WindowFrame::clientArea(c.visible, c.decorations, c.shadows), c.client) << c.name;
  }
}

}  // namespace
}  // namespace orvik
