#pragma once

#include <QDBusConnection>
#include <QString>

namespace orvik {

// Plasma's shortcut daemon (kglobalaccel), which holds the keys of every global shortcut on
// Plasma, the portal's included. Plasma 5.27's portal keeps the keys it stored for a shortcut
// whatever a new session asks for, so a shortcut the user records in Orvik is set here, as
// System Settings would set it. Main thread.
class KdeShortcutDaemon {
 public:
  explicit KdeShortcutDaemon(QDBusConnection bus = QDBusConnection::sessionBus());

  // Gives `action` of `component` the keys ("Ctrl+Alt+O") in place of any it had. True only when
  // the daemon reads the new keys back.
  bool setKeys(const QString& component, const QString& action, const QString& keys);

 private:
  QDBusConnection bus_;
};

}  // namespace orvik
