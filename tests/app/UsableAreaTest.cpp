/*
 * Checks how much of a monitor is left for windows once docks and panels have reserved their
 * share. Each case hands usableArea a monitor and a ReservedSpace and compares the returned
 * rectangle, which is in desktop coordinates. The first test feeds in struts alone, while the
 * second offers several sources at once to pin which one wins. Both use monitors of unequal
 * height, so distances from the desktop's bottom edge differ from distances to the left monitor's
 * own bottom.
 */
#include "app/UsableArea.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

Rect rect(double x, double y, double width, double height) {
  return {{x, y}, {width, height}};
}

// Two monitors side by side on a 2720 x 1024 desktop: a 1440 x 900 one at the top-left and a
// 1280 x 1024 one to its right. The strip below the left monitor belongs to no monitor.
const Size kDesktop{2720, 1024};
const Rect kLeft = rect(0, 0, 1440, 900);
const Rect kRight = rect(1440, 0, 1280, 1024);

// The band's ends are pixel columns and the end column is included: 0 to 1439 covers the 1440-wide
// left monitor and stops just short of the right one, which starts at x 1440.
Strut bottomBand(double height, double startX, double endX) {
  Strut s;
  s.bottom = height;
  s.bottomStartX = startX;
  s.bottomEndX = endX;
  return s;
}

Strut topBand(double height, double startX, double endX) {
  Strut s;
  s.top = height;
  s.topStartX = startX;
  s.topEndX = endX;
  return s;
}

TEST(UsableAreaTest, StrutsShrinkOnlyTheMonitorsTheyOverlap) {
  // A 30-pixel dock along the bottom of the left monitor: the band is measured from the bottom
  // of the whole desktop, so it is 124 + 30 high.
  const Strut leftDock = bottomBand(1024 - 900 + 30, 0, 1439);
  const Strut rightTopPanel = topBand(24, 1440, 2719);
  // Combined with the dock, this 48-pixel band must leave 1440 - 48 = 1392 by 1024 - 154 = 870, so
  // struts on different edges add up.
  Strut leftEdge = Strut::alongWholeEdges(48, 0, 0, 0, kDesktop);
  Strut rightEdge;
  // The band covers just rows 100 to 199, yet its case expects the whole monitor to narrow from
  // 1280 to 1270: the answer is a single rectangle, so a partial band costs the full edge.
  rightEdge.right = 10;
  rightEdge.rightStartY = 100;
  rightEdge.rightEndY = 199;

  struct Case {
    const char* name;
    Rect monitor;
    std::vector<Strut> struts;
    Rect usable;
  };
  const Case cases[] = {
      {"no struts", kLeft, {}, kLeft},
      {"dock on the left monitor", kLeft, {leftDock}, rect(0, 0, 1440, 870)},
      {"that dock leaves the right monitor alone", kRight, {leftDock}, kRight},
      {"top panel on the right monitor", kRight, {rightTopPanel}, rect(1440, 24, 1280, 1000)},
      {"that panel leaves the left monitor alone", kLeft, {rightTopPanel}, kLeft},
      {"a band along the whole left edge", kLeft, {leftEdge, leftDock}, rect(48, 0, 1392, 870)},
      {"a right band only part of the edge long", kRight, {rightEdge}, rect(1440, 0, 1270, 1024)},
      {"the widest of two bands on one edge wins",
       kRight,
       {topBand(24, 1440, 2719), topBand(40, 2000, 2100)},
       rect(1440, 40, 1280, 984)},
  };
  for (const auto& c : cases) {
    // Both work-area sources are left unset, so the struts alone decide the outcome.
    ReservedSpace reserved{kDesktop, std::nullopt, c.struts, std::nullopt};
    EXPECT_EQ(usableArea(c.monitor, reserved), c.usable) << c.name;
  }
}

TEST(UsableAreaTest, SourcesInOrderOfPrecision) {
  const std::vector<Rect> workAreas = {rect(0, 32, 1440, 868), rect(1440, 0, 1280, 990)};
  // This band crosses both monitors and its 50 pixels differ from the insets of the work areas, so
  // the expected rectangle reveals which source was used.
  const std::vector<Strut> struts = {topBand(50, 0, 2719)};
  const Rect desktopWorkArea = rect(0, 20, 2720, 1004);
  struct Case {
    const char* name;
    ReservedSpace reserved;
    Rect monitor;
    Rect usable;
  };
  // Sources are tried from per-monitor work areas through struts to the desktop work area. A
  // source that is present but useless must not produce an empty area: a work area at x 5000 is
  // passed over, and a 2000-pixel strut on a 900-pixel monitor gives back the whole monitor.
  const Case cases[] = {
      {"per-monitor work area, the one on this monitor",
       {kDesktop, workAreas, struts, desktopWorkArea},
       kRight,
       rect(1440, 0, 1280, 990)},
      {"a work area spilling over is clipped to the monitor",
       {kDesktop, std::vector{rect(0, 10, 3000, 990)}, struts, desktopWorkArea},
       kLeft,
       rect(0, 10, 1440, 890)},
      {"work areas on no monitor of ours fall through to the struts",
       {kDesktop, std::vector{rect(5000, 0, 100, 100)}, struts, desktopWorkArea},
       kLeft,
       rect(0, 50, 1440, 850)},
      {"struts before the desktop work area",
       {kDesktop, std::nullopt, struts, desktopWorkArea},
       kRight,
       rect(1440, 50, 1280, 974)},
      {"desktop work area clipped to the monitor",
       {kDesktop, std::nullopt, std::nullopt, desktopWorkArea},
       kLeft,
       rect(0, 20, 1440, 880)},
      {"nothing known: the whole monitor",
       {kDesktop, std::nullopt, std::nullopt, std::nullopt},
       kRight,
       kRight},
      {"struts covering the monitor: the whole monitor",
       {kDesktop, std::nullopt, std::vector{topBand(2000, 0, 2719)}, std::nullopt},
       kLeft,
       kLeft},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(usableArea(c.monitor, c.reserved), c.usable) << c.name;
  }
}

}  // namespace
}  // namespace orvik
