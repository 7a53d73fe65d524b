#pragma once

#include <string>

#include "text/FuzzyText.h"
#include "text/HashCombine.h"

namespace orvik {

// One indexed application.
struct AppEntry {
  std::string url;   // where it lives: the desktop entry file (or the bundle folder), absolute path
  std::string name;  // display name
  std::string bundleID;  // unique within one index: the desktop-file id (or the bundle identifier)
  FuzzyText match;       // `name` folded for the matcher

  bool operator==(const AppEntry&) const = default;
};

}  // namespace orvik

template <>
struct std::hash<orvik::AppEntry> {
  std::size_t operator()(const orvik::AppEntry& entry) const noexcept {
    std::size_t seed = 0;
    orvik::hashCombine(seed, entry.url);
    orvik::hashCombine(seed, entry.name);
    orvik::hashCombine(seed, entry.bundleID);
    orvik::hashCombine(seed, entry.match);
    return seed;
  }
};
