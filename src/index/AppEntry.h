#pragma once

#include <string>

#include "text/FuzzyText.h"
#include "text/HashCombine.h"

namespace orvik {

// One indexed application.
struct AppEntry {
  std::string path;           // the desktop entry file, absolute
  std::string name;           // display name
  std::string desktopFileID;  // unique within one index, as "kde-konsole.desktop"
  FuzzyText match;            // `name` folded for the matcher

  bool operator==(const AppEntry&) const = default;
};

}  // namespace orvik

template <>
struct std::hash<orvik::AppEntry> {
  std::size_t operator()(const orvik::AppEntry& entry) const noexcept {
    std::size_t seed = 0;
    orvik::hashCombine(seed, entry.path);
    orvik::hashCombine(seed, entry.name);
    orvik::hashCombine(seed, entry.desktopFileID);
    orvik::hashCombine(seed, entry.match);
    return seed;
  }
};
