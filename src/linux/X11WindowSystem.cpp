/*
 * Moves or resizes the window that was active at the summon, in two separate calls:
 * rememberTargetWindow stores its ID, and performWindowAction acts on it later. The action refuses
 * Orvik's own windows, docks and desktops, then reads the visible frame, has WindowGeometry plan a
 * new one from the monitor layout, and asks for the move. The stored ID stays until the next
 * summon replaces it.
 */
#include "linux/X11WindowSystem.h"

#include <unistd.h>

#include <algorithm>

#include "app/WindowGeometry.h"
#include "linux/X11ClientWindow.h"
#include "linux/X11DesktopLayout.h"
#include "linux/X11Session.h"

namespace orvik {
namespace {

bool contains(const std::vector<xcb_atom_t>& atoms, xcb_atom_t atom) {
  return std::find(atoms.begin(), atoms.end(), atom) != atoms.end();
}

}  // namespace

std::unique_ptr<X11WindowSystem> X11WindowSystem::connect(Log& log, const std::string& display) {
  auto session = X11Session::open(display);
  if (!session) return nullptr;
  return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(log, std::move(session)));
}

X11WindowSystem::X11WindowSystem(Log& log, std::unique_ptr<X11Session> session)
    : log_(log), session_(std::move(session)) {
  checkWindowManager();
}

X11WindowSystem::~X11WindowSystem() = default;

void X11WindowSystem::checkWindowManager() {
  const auto supported = session_->supportedByWindowManager();
  const auto& ewmh = session_->ewmh();
  supported_ = contains(supported, ewmh._NET_ACTIVE_WINDOW) &&
               contains(supported, ewmh._NET_MOVERESIZE_WINDOW);
}

void X11WindowSystem::rememberTargetWindow() {
  checkWindowManager();
  // Cleared before any early exit, so a failed summon cannot leave the previous window as the
  // target.
  target_ = XCB_WINDOW_NONE;
  if (!supported_) return;
  auto active =
      session_->cardinals(session_->root(), session_->ewmh()._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW);
  if (active && active->size() == 1) target_ = active->front();
}

void X11WindowSystem::performWindowAction(WindowAction action) {
  // No window was active when the palette came up: there is nothing to move and nothing to say.
  if (target_ == XCB_WINDOW_NONE) return;
  X11ClientWindow window(*session_, target_);
  if (window.processId() == static_cast<std::uint32_t>(::getpid())) {
    log_.error(LogCategory::window, "Orvik is frontmost, refusing to act on its own window");
    return;
  }
  if (window.isDockOrDesktop()) {
    log_.error(LogCategory::window, "No focused window for {}", window.applicationName());
    return;
  }

  // Comes before the frame is read, so that the plan starts from the frame as it is after this
  // step.
  window.restoreToNormal();
  auto current = window.visibleFrame();
  if (!current) return;
  auto target = WindowGeometry::plan(action, *current, X11DesktopLayout::monitors(*session_));
  // Without a planned frame nothing is moved, though the restore above has already been requested.
  if (!target) return;
  log_.debug(LogCategory::window, "{}: {} -> {}", title(action), WindowGeometry::describe(*current),
             WindowGeometry::describe(*target));
  // Read again: the window manager may have been replaced since the palette was summoned.
  const bool moveResize =
      contains(session_->supportedByWindowManager(), session_->ewmh()._NET_MOVERESIZE_WINDOW);
  window.moveFrameTo(*target, moveResize);
}

}  // namespace orvik
