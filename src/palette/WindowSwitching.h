#pragma once

#include <functional>

#include "index/AppEntry.h"
#include "palette/OpenWindowList.h"
#include "palette/WindowHit.h"
#include "platform/Log.h"

namespace orvik {

// Brings another application's window to the front for the palette: a window row's own, or the
// most recently used window of an application whose row was chosen, instead of starting another
// copy. Only the desktop's word counts: a focus it does not confirm is logged as a failure. Main
// thread; the list and the log must outlive it.
class WindowSwitching {
 public:
  WindowSwitching(OpenWindowList& list, Log& log) : list_(list), log_(log) {}

  // Focuses the window of `hit`.
  void focus(const WindowHit& hit);
  // When `app` has an open window and windows are offered, focuses its most recently used one and
  // returns true; if the desktop does not confirm the focus (the window closed since it was
  // listed, say), runs `launchInstead`, since the user asked for the application either way.
  // False when there is no window to switch to: the caller launches.
  bool switchTo(const AppEntry& app, std::function<void()> launchInstead);

 private:
  OpenWindowList& list_;
  Log& log_;
};

}  // namespace orvik
