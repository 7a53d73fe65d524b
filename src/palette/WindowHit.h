#pragma once

#include <string>

#include "platform/OpenWindows.h"

namespace orvik {

// An open window of another application, as a palette row offers it. A plain value.
struct WindowHit {
  OpenWindow window;
  // The application the window belongs to: its shown name (the window's class when no desktop
  // entry matched), and its desktop entry's file and desktop-file ID (empty when none matched).
  std::string appName;
  std::string appPath;
  std::string appID;

  bool operator==(const WindowHit&) const = default;
};

}  // namespace orvik
