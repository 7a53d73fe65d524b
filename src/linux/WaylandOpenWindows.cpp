/*
 * Works out which compositor the session runs from values already gathered in the environment, and
 * builds the matching window lister for it. The choice is made by waylandCompositorOf alone;
 * connectWaylandOpenWindows then turns the answer into an object, filling in the socket paths or
 * folder that the backend needs. Where no supported compositor is recognised, the caller gets a
 * null pointer and must test for it.
 */
#include "linux/WaylandOpenWindows.h"

#include <QDir>
#include <QStringList>
#include <sstream>

#include "linux/HyprlandOpenWindows.h"
#include "linux/KWinOpenWindows.h"
#include "linux/SwayOpenWindows.h"

namespace orvik {
namespace {

// Compares whole entries of a colon-separated list, case included: "KDE" is found in "X:KDE" but
// not in "KDE2". An empty list has no match.
bool namesDesktop(const std::string& currentDesktop, const std::string& name) {
  std::istringstream names(currentDesktop);
  for (std::string each; std::getline(names, each, ':');)
    if (each == name) return true;
  return false;
}

QString qt(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

WaylandCompositor waylandCompositorOf(const RuntimeEnvironment& environment) {
  if (environment.waylandDisplay.empty()) return WaylandCompositor::none;
  // The IPC variables are tested ahead of the desktop name, so a session with a sway socket counts
  // as sway even if its desktop list says KDE.
  if (!environment.swaySocket.empty()) return WaylandCompositor::sway;
  if (!environment.hyprlandInstance.empty()) return WaylandCompositor::hyprland;
  if (namesDesktop(environment.currentDesktop, "KDE")) return WaylandCompositor::kwin;
  return WaylandCompositor::none;
}

std::unique_ptr<OpenWindows> connectWaylandOpenWindows(Log& log,
                                                       const RuntimeEnvironment& environment,
                                                       std::int64_t ownPid,
                                                       QDBusConnection sessionBus) {
  switch (waylandCompositorOf(environment)) {
    case WaylandCompositor::sway:
      return std::make_unique<SwayOpenWindows>(log, qt(environment.swaySocket), ownPid);
    case WaylandCompositor::hyprland: {
      const QString instance = qt(environment.hyprlandInstance);
      QStringList sockets;
      // Without a runtime directory this path would start at "/hypr", so the list then holds just
      // the /tmp one.
      if (!environment.runtimeDir.empty())
        sockets << qt(environment.runtimeDir) + "/hypr/" + instance + "/.socket.sock";
      // Older releases kept it here.
      sockets << "/tmp/hypr/" + instance + "/.socket.sock";
      return std::make_unique<HyprlandOpenWindows>(log, sockets, ownPid);
    }
    case WaylandCompositor::kwin: {
      const QString folder =
          environment.runtimeDir.empty() ? QDir::tempPath() : qt(environment.runtimeDir);
      return std::make_unique<KWinOpenWindows>(log, std::move(sessionBus), folder, ownPid);
    }
    case WaylandCompositor::none:
      break;
  }
  return nullptr;
}

}  // namespace orvik
