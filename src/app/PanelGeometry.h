#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Screens.h"

namespace orvik {

// The palette panel's size and place, in bottom-left screen coordinates. The palette view lays
// itself out with these numbers: a 64-point search row, a 1-point divider, 10 points of list
// padding above and below, 48 points per row, at most 8 rows visible (more scroll). Pure
// functions.
struct PanelGeometry {
  static constexpr double kWidth = 680;
  static constexpr double kSearchRowHeight = 64;
  static constexpr double kRowHeight = 48;
  static constexpr double kListPadding = 10;
  static constexpr std::size_t kMaxVisibleRows = 8;
  // Search row, divider and the list padding: what a list adds besides its rows.
  static constexpr double kListChrome = kSearchRowHeight + 1 + 2 * kListPadding;
  // The "No results" line is one row high.
  static constexpr double kEmptyStateHeight = kListChrome + kRowHeight;
  // The top edge sits this share of the usable height below the top of the usable area.
  static constexpr double kTopOffsetShare = 0.22;

  // A search provider's group of rows is headed by its name, this high.
  static constexpr double kGroupHeadingHeight = 28;

  // `groupStarts` are the rows that follow a group heading, ascending; the headings of the
  // visible rows add to the height.
  static double height(std::size_t rowCount, bool showsEmptyState,
                       std::span<const std::size_t> groupStarts = {});
  // Where `row` begins below the list's top padding, with the headings above it (its own too).
  static double rowTop(std::size_t row, std::span<const std::size_t> groupStarts);
  // The rows and headings of a list, without its padding.
  static double listHeight(std::size_t rowCount, std::span<const std::size_t> groupStarts);

  // `frame` with the new height, its top edge kept where it was.
  static Rect resizedKeepingTop(Rect frame, double height);

  // The first screen whose frame holds the pointer, else the primary (first) screen; nothing
  // when there is no screen at all.
  static std::optional<ScreenInfo> screenWithMouse(Point mouse,
                                                   const std::vector<ScreenInfo>& screens);

  // The panel's origin on the screen under the pointer: centred, its top 22 % of the usable
  // height below the top of the usable area. Nothing when there is no screen.
  static std::optional<Point> origin(const Screens& screens, Size panelSize);
};

}  // namespace orvik
