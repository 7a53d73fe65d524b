#pragma once

#include <vector>

#include "app/UsableArea.h"
#include "app/WindowGeometry.h"

namespace orvik {

class X11Session;

// The monitors of an X11 desktop and the space panels reserve on them, read afresh on each call.
// All in X11 pixels of the root window. Main thread.
namespace X11DesktopLayout {

// The RandR monitors, each with its usable area; the whole root window as one primary monitor
// when RandR has none to tell.
std::vector<MonitorArea> monitors(X11Session& session);

// What the window manager and the panels say about reserved space: the per-monitor work areas
// of the current desktop where the window manager publishes them, the struts of its client
// windows, its work area of the current desktop.
ReservedSpace reservedSpace(X11Session& session);

}  // namespace X11DesktopLayout

}  // namespace orvik
