#pragma once

#include <array>
#include <string_view>

namespace orvik {

// Commands on the focused window. Raw values appear in stored keys ("cmd:center").
enum class WindowAction { center, almostMaximize };

inline constexpr std::array<WindowAction, 2> kAllWindowActions = {WindowAction::center,
                                                                  WindowAction::almostMaximize};

constexpr std::string_view rawValue(WindowAction action) {
  return action == WindowAction::center ? "center" : "almostMaximize";
}

constexpr std::string_view title(WindowAction action) {
  return action == WindowAction::center ? "Center Window" : "Almost Maximize Window";
}

}  // namespace orvik
