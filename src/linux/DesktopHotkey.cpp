#include "linux/DesktopHotkey.h"

#include "linux/PortalHotkey.h"
#include "linux/X11Hotkey.h"

namespace orvik {

DesktopHotkey::Session DesktopHotkey::currentSession() {
  if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
      qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
    return Session::wayland;
  if (!qEnvironmentVariableIsEmpty("DISPLAY")) return Session::x11;
  return Session::none;
}

DesktopHotkey::DesktopHotkey(Log& log, Session session, QDBusConnection bus, QObject* parent)
    : QObject(parent), log_(log) {
  if (session == Session::x11) {
    x11_ = std::make_unique<X11Hotkey>(log);
    if (!x11_->isConnected()) x11_.reset();
  } else if (session == Session::wayland) {
    // Under Wayland an X11 grab only sees keys while an X11 window has focus: not a global
    // shortcut, so the portal is the one way.
    portal_ = std::make_unique<PortalHotkey>(log, bus);
    if (!portal_->isOffered()) portal_.reset();
  }
}

DesktopHotkey::~DesktopHotkey() = default;

bool DesktopHotkey::registerShortcut(const std::string& keys, std::function<void()> onKeyDown) {
  if (x11_) return x11_->registerShortcut(keys, std::move(onKeyDown));
  if (portal_) return portal_->registerShortcut(keys, std::move(onKeyDown));
  if (!hinted_) {
    hinted_ = true;
    log_.error(LogCategory::app,
               "This desktop offers no global shortcuts to Orvik. Bind `orvik toggle` to "
               "%{public}s in your "
               "desktop's keyboard settings to show Orvik.",
               {keys});
  }
  return false;
}

void DesktopHotkey::unregisterShortcut() {
  if (x11_) x11_->unregisterShortcut();
  if (portal_) portal_->unregisterShortcut();
}

}  // namespace orvik
