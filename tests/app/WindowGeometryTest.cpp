/*
 * Checks where a window goes when it is centred or almost maximized. The tests take the steps
 * apart first: targetFrame places a rectangle within a given area, and monitorContaining picks a
 * monitor from a point. They then check plan, which joins the two by using the window's centre to
 * choose the monitor and that monitor's usable area to place the window. Coordinates may be
 * negative, since monitors can lie above the primary one.
 */
#include "app/WindowGeometry.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

constexpr double kMargin = WindowGeometry::kAlmostMaximizeMargin;

Rect rect(double x, double y, double width, double height) {
  return {{x, y}, {width, height}};
}

TEST(WindowGeometryTest, TargetFrames) {
  // The area starts at y 25, so a result that ignored its origin would show up in the vertical
  // position.
  const Rect area = rect(0, 25, 1440, 875);
  struct Case {
    const char* name;
    WindowAction action;
    Rect current;
    Rect target;
  };
  // Centring splits the spare room evenly: (1440 - 800) / 2 = 320 and 25 + (875 - 600) / 2 =
  // 162.5, with the half pixel kept. On an axis where the window is larger than the area, it is
  // aligned to the left or top edge instead of going negative. The last row uses literal numbers,
  // which also pins the margin at 12.
  const Case cases[] = {
      {"centred, size kept", WindowAction::center, rect(700, 500, 800, 600),
       rect(320, 162.5, 800, 600)},
      {"almost maximized", WindowAction::almostMaximize, rect(700, 500, 800, 600),
       rect(kMargin, 25 + kMargin, 1440 - 2 * kMargin, 875 - 2 * kMargin)},
      {"wider than the area: left edge, centred vertically", WindowAction::center,
       rect(5, 5, 1600, 600), rect(0, 162.5, 1600, 600)},
      {"taller than the area: top edge, centred horizontally", WindowAction::center,
       rect(5, 5, 800, 1000), rect(320, 25, 800, 1000)},
      {"larger both ways: top-left corner", WindowAction::center, rect(5, 5, 2000, 1000),
       rect(0, 25, 2000, 1000)},
      {"almost maximize ignores the size", WindowAction::almostMaximize, rect(0, 0, 3000, 50),
       rect(12, 37, 1416, 851)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowGeometry::targetFrame(c.action, c.current, area), c.target)
        << c.name << ": got "
        << WindowGeometry::describe(WindowGeometry::targetFrame(c.action, c.current, area));
  }
}

TEST(WindowGeometryTest, MonitorFromTheFrameCentre) {
  // The primary monitor is listed second; a monitor sits above it (negative y) and one to its
  // right.
  const std::vector<MonitorArea> monitors = {
      {rect(0, -1080, 1920, 1080), rect(0, -1080, 1920, 1050), false},
      {rect(0, 0, 1440, 900), rect(0, 25, 1440, 875), true},
      {rect(1440, 0, 1280, 1024), rect(1440, 0, 1280, 1024), false},
  };
  struct Case {
    const char* name;
    Point centre;
    std::optional<std::size_t> monitor;
  };
  // The expected value is a position in the list above. Left and top edges count as inside, right
  // and bottom edges do not, so y 0 belongs to the monitor that begins there and no point on a
  // shared edge matches two monitors.
  const Case cases[] = {
      {"on the primary", {700, 450}, 1},
      {"on the monitor above", {500, -500}, 0},
      {"on the right-hand monitor", {2000, 900}, 2},
      {"left and top edges belong to the monitor", {1440, 0}, 2},
      {"the bottom edge belongs to the next one down", {100, 0}, 1},
      {"outside every monitor: the primary", {100, 950}, 1},
      {"far away: the primary", {-5000, 5000}, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WindowGeometry::monitorContaining(c.centre, monitors), c.monitor) << c.name;
  }

  auto noPrimary = monitors;
  // With the primary flag gone, the same outside point that gave index 1 above must fall back to
  // index 0.
  noPrimary[1].primary = false;
  EXPECT_EQ(WindowGeometry::monitorContaining({100, 950}, noPrimary), 0u)
      << "without a primary monitor the first one is used";
  EXPECT_EQ(WindowGeometry::monitorContaining({100, 100}, {}), std::nullopt);
}

TEST(WindowGeometryTest, PlanMovesWithinTheMonitorHoldingTheCentre) {
  // Each entry holds the full monitor, its usable area and the primary flag. Placement uses the
  // second rectangle: on the upper monitor the centred y is -1080 + (1050 - 600) / 2 = -855.
  const std::vector<MonitorArea> monitors = {
      {rect(0, 0, 1440, 900), rect(0, 25, 1440, 875), true},
      {rect(0, -1080, 1920, 1080), rect(0, -1080, 1920, 1050), false},
  };
  // Centre (500, -500) lies on the monitor above the primary one.
  EXPECT_EQ(WindowGeometry::plan(WindowAction::center, rect(100, -800, 800, 600), monitors),
            rect(560, -855, 800, 600));
  EXPECT_EQ(WindowGeometry::plan(WindowAction::almostMaximize, rect(100, -800, 800, 600), monitors),
            rect(12, -1068, 1896, 1026));
  // Centre (1700, 1300) is outside every monitor: the window comes onto the primary one.
  EXPECT_EQ(WindowGeometry::plan(WindowAction::center, rect(1300, 1000, 800, 600), monitors),
            rect(320, 162.5, 800, 600));
  // With no monitors there is no area to place the window in, so no plan results.
  EXPECT_EQ(WindowGeometry::plan(WindowAction::center, rect(0, 0, 10, 10), {}), std::nullopt);
}

TEST(WindowGeometryTest, DescribesRectanglesForTheLog) {
  EXPECT_EQ(WindowGeometry::describe(rect(320, 162.5, 800, 600)), "(320, 162.5, 800, 600)");
  // Large values are written out without an exponent, and whole numbers carry no decimal point.
  EXPECT_EQ(WindowGeometry::describe(rect(-1440, -0.25, 0, 1e6)), "(-1440, -0.25, 0, 1000000)");
}

}  // namespace
}  // namespace orvik
