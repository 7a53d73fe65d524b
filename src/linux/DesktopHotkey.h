#pragma once

#include <QDBusConnection>
#include <QObject>
#include <memory>

#include "platform/HotkeyService.h"
#include "platform/Log.h"

namespace orvik {

class X11Hotkey;
class PortalHotkey;

// The global shortcut on this desktop: key grabs in an X11 session, the shortcuts portal under
// Wayland, and where neither serves, a one-time hint to bind `orvik toggle` in the desktop's own
// keyboard settings. Main thread.
class DesktopHotkey : public QObject, public HotkeyService {
  Q_OBJECT
 public:
  enum class Session { x11, wayland, none };

  // From WAYLAND_DISPLAY, XDG_SESSION_TYPE and DISPLAY.
  static Session currentSession();

  explicit DesktopHotkey(Log& log, Session session = currentSession(),
                         QDBusConnection bus = QDBusConnection::sessionBus(),
                         QObject* parent = nullptr);
  ~DesktopHotkey() override;

  bool registerShortcut(const std::string& keys, std::function<void()> onKeyDown) override;
  void unregisterShortcut() override;

 private:
  Log& log_;
  std::unique_ptr<X11Hotkey> x11_;
  std::unique_ptr<PortalHotkey> portal_;
  bool hinted_ = false;
};

}  // namespace orvik
