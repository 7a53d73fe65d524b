#pragma once

#include <QDBusConnection>
#include <cstdint>
#include <memory>

#include "platform/Log.h"
#include "platform/OpenWindows.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {

// The Wayland compositors whose windows Orvik can list and focus. GNOME's offers no interface
// for it, and others are not known to.
enum class WaylandCompositor { none, sway, hyprland, kwin };

// Which of them this session runs, from its environment: sway and Hyprland name their IPC in a
// variable of their own, Plasma names itself in XDG_CURRENT_DESKTOP. Outside a Wayland session,
// none.
WaylandCompositor waylandCompositorOf(const RuntimeEnvironment& environment);

// Lists and focuses windows on the session's compositor; nothing where it cannot. `ownPid`'s
// windows (Orvik's own) are never listed. Main thread.
std::unique_ptr<OpenWindows> connectWaylandOpenWindows(
    Log& log, const RuntimeEnvironment& environment, std::int64_t ownPid,
    QDBusConnection sessionBus = QDBusConnection::sessionBus());

}  // namespace orvik
