/*
 * Offers the choice of a shortcut in a desktop notification sent over D-Bus, and runs a callback
 * when its action is chosen. The request goes out without blocking, and the reply brings the id
 * that the signal handler later compares. The shown flag is stored only once the server has
 * accepted the notification, so after a failure a later call may try again.
 */
#include "linux/ShortcutNotice.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace orvik {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kChooseAction = QStringLiteral("choose-shortcut");

}  // namespace

ShortcutNotice::ShortcutNotice(Defaults& defaults, Log& log, std::function<void()> chooseShortcut,
                               QDBusConnection bus, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      log_(log),
      chooseShortcut_(std::move(chooseShortcut)),
      bus_(std::move(bus)) {}

bool ShortcutNotice::showOnce() {
  // The member covers the time until the reply arrives, the stored flag covers later runs. False
  // means that nothing was sent.
  if (asked_ || defaults_.boolValue(kShownKey) || !bus_.isConnected()) return false;
  // Subscribed before the request goes out, so that no early action signal is missed.
  bus_.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
               SLOT(onActionInvoked(uint, QString)));
  auto notify =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
  // The 0 says that no earlier notification is replaced, and the closing -1 leaves the display
  // time to the server. Actions are listed as pairs of key and label; the key is what comes back
  // in the signal.
  notify << QStringLiteral("Orvik") << 0u << QStringLiteral("org.orvik.Orvik")
         << QStringLiteral("Orvik has no shortcut yet")
         << QStringLiteral(
                "Choose the keys that show Orvik, and Orvik adds them to GNOME's "
                "keyboard shortcuts.")
         << QStringList{kChooseAction, QStringLiteral("Choose a shortcut")}
         << QVariantMap{{QStringLiteral("desktop-entry"), QStringLiteral("org.orvik.Orvik")}} << -1;
  asked_ = true;
  // Asked without waiting: the notification server may take its time, Orvik does not.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify, 5000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    call->deleteLater();
    QDBusPendingReply<uint> reply = *call;
    if (reply.isError()) {
      asked_ = false;
      log_.error(LogCategory::app, "Could not show the notification about the shortcut: {}",
                 reply.error().message().toStdString());
      return;
    }
    id_ = reply.value();
    defaults_.setBool(kShownKey, true);
    log_.info(LogCategory::app, "Asked the user to choose a shortcut");
  });
  return true;
}

void ShortcutNotice::onActionInvoked(uint id, const QString& action) {
  // The signal can also concern other applications' notifications, so both the id and the action
  // key must match.
  if (id != id_ || action != kChooseAction) return;
  if (chooseShortcut_) chooseShortcut_();
}

}  // namespace orvik
