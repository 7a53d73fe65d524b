#pragma once

#include <string_view>

namespace orvik::Appearance {

// The appearance an item switches the desktop to.
enum class Target { light, dark };

constexpr std::string_view rawValue(Target target) {
  return target == Target::light ? "light" : "dark";
}

constexpr std::string_view title(Target target) {
  return target == Target::dark ? "Switch to Dark Mode" : "Switch to Light Mode";
}

}  // namespace orvik::Appearance
