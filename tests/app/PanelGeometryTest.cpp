#include "app/PanelGeometry.h"

#include <gtest/gtest.h>

#include "support/FakeScreens.h"

namespace orvik {
namespace {

TEST(PanelGeometryTest, HeightFollowsRowsAndEmptyState) {
  struct Case {
    std::size_t rows;
    bool emptyState;
    double height;
  };
  const Case cases[] = {
      {0, false, 64},  // empty query: the search row alone
      {0, true, 133},  // unmatched query: "No results"
      {1, false, 133}, {3, false, 229},
      {8, false, 469}, {20, false, 469},  // the list scrolls beyond eight rows
      {3, true, 229},                     // rows win over the empty-state flag
  };
  for (auto& c : cases) {
    EXPECT_EQ(PanelGeometry::height(c.rows, c.emptyState), c.height)
        << c.rows << " rows, empty state " << c.emptyState;
  }
}

TEST(PanelGeometryTest, GroupHeadingsSitAboveTheirRowsAndCountOnlyWhenVisible) {
  const std::vector<std::size_t> starts = {2, 5, 9};
  struct Case {
    std::size_t row;
    double top;
  };
  for (const auto& c : std::vector<Case>{{0, 0},
                                         {1, 48},
                                         {2, 2 * 48 + 28},
                                         {4, 4 * 48 + 28},
                                         {5, 5 * 48 + 2 * 28},
                                         {9, 9 * 48 + 3 * 28}}) {
    EXPECT_EQ(PanelGeometry::rowTop(c.row, starts), c.top) << c.row;
  }
  EXPECT_EQ(PanelGeometry::listHeight(10, starts), 10 * 48 + 3 * 28);
  // Eight rows show: the heading of row 9 is out of view and adds nothing.
  EXPECT_EQ(PanelGeometry::height(12, false, starts), 8 * 48 + 2 * 28 + 85);
  EXPECT_EQ(PanelGeometry::height(2, false, starts), PanelGeometry::height(2, false));
}

TEST(PanelGeometryTest, ResizeKeepsTheTopEdge) {
  Rect frame{{380, 619}, {680, 64}};
  Rect grown = PanelGeometry::resizedKeepingTop(frame, 229);
  EXPECT_EQ(grown, (Rect{{380, 454}, {680, 229}}));
  EXPECT_EQ(PanelGeometry::resizedKeepingTop(grown, 64), frame);
}

TEST(PanelGeometryTest, PlacedOnTheScreenUnderThePointer) {
  // A 1440x900 primary with a 25-point top bar, and a 1920x1080 screen to its right whose
  // usable area leaves out a 40-point bottom panel.
  const ScreenInfo primary{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}};
  const ScreenInfo second{{{1440, 0}, {1920, 1080}}, {{1440, 40}, {1920, 1040}}};
  struct Case {
    const char* name;
    std::vector<ScreenInfo> screens;
    Point pointer;
    Size panel;
    std::optional<Point> origin;
  };
  const Case cases[] = {
      // 875 - 192.5 - 64 = 618.5 rounds away from zero.
      {"primary, empty palette", {primary}, {100, 100}, {680, 64}, Point{380, 619}},
      {"primary, three rows", {primary}, {100, 100}, {680, 229}, Point{380, 454}},
      // 1440 + 960 - 340; 1080 - 228.8 - 64 = 787.2
      {"second screen", {primary, second}, {2000, 500}, {680, 64}, Point{2060, 787}},
      {"top edge of the second screen",
       {primary, second},
       {2000, 1080},
       {680, 64},
       Point{2060, 787}},
      {"left edge of the second screen",
       {primary, second},
       {1440, 10},
       {680, 64},
       Point{2060, 787}},
      {"pointer off every screen", {primary, second}, {-50, 5000}, {680, 64}, Point{380, 619}},
      {"no screen", {}, {100, 100}, {680, 64}, std::nullopt},
  };
  for (auto& c : cases) {
    testing::FakeScreens screens;
    screens.setScreens(c.screens);
    screens.setMouseLocation(c.pointer);
    EXPECT_EQ(PanelGeometry::origin(screens, c.panel), c.origin) << c.name;
  }
}

}  // namespace
}  // namespace orvik
