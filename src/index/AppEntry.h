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
  // What tells the application's windows apart from others': the entry's StartupWMClass and the
  // file name of the program its Exec line starts ("firefox" for "/usr/bin/firefox %u"). Either
  // may be empty.
  std::string windowClass = {};
  std::string program = {};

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
    orvik::hashCombine(seed, entry.windowClass);
    orvik::hashCombine(seed, entry.program);
    return seed;
  }
};
