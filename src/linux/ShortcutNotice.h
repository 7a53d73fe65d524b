#pragma once

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <string>

#include "platform/Defaults.h"
#include "platform/Log.h"

namespace orvik {

// The one desktop notification (org.freedesktop.Notifications) shown when Orvik starts on GNOME
// without a shortcut it can use: its action "Choose a shortcut" opens Orvik's settings at
// General. Shown once per account, remembered under "shortcutNoticeShown". Main thread.
class ShortcutNotice : public QObject {
  Q_OBJECT
 public:
  static constexpr char kShownKey[] = "shortcutNoticeShown";

  ShortcutNotice(Defaults& defaults, Log& log, std::function<void()> chooseShortcut,
                 QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

  // Asks for the notification unless it was shown before; false when it is not asked for now.
  bool showOnce();

 private slots:
  void onActionInvoked(uint id, const QString& action);

 private:
  Defaults& defaults_;
  Log& log_;
  std::function<void()> chooseShortcut_;
  QDBusConnection bus_;
  uint id_ = 0;
  bool asked_ = false;
};

}  // namespace orvik
