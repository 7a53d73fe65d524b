/*
 * Waits for a system tray to appear and reports the first kind found, once. Two searches run side
 * by side from start: D-Bus queries for a StatusNotifier host, repeated when the bus signals a
 * change, and a timer that looks for an XEmbed tray. Both end in ready, where done_ lets the first
 * result through and turns later ones away.
 */
#include "linux/TrayHostWatcher.h"

#include <xcb/xcb.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>

namespace orvik {
namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

// How often to look again for an XEmbed tray once the grace period is over.
constexpr std::chrono::seconds kXEmbedPoll(2);

}  // namespace

TrayHostWatcher::TrayHostWatcher(Log& log, QDBusConnection bus, std::chrono::milliseconds grace,
                                 QObject* parent)
    : QObject(parent), log_(log), bus_(std::move(bus)), grace_(grace) {
  // Each look starts the timer again itself, so the first wait can be the grace period and the
  // later ones two seconds.
  xembedPoll_.setSingleShot(true);
  connect(&xembedPoll_, &QTimer::timeout, this, &TrayHostWatcher::lookForXEmbed);
}

void TrayHostWatcher::start(std::function<void(Kind)> onReady) {
  onReady_ = std::move(onReady);
  // Without a bus connection only the XEmbed search runs.
  if (bus_.isConnected()) {
    // The watches are set up before the first question, so a watcher that appears in between is
    // not missed.
    serviceWatcher_ = new QDBusServiceWatcher(kWatcherService, bus_,
                                              QDBusServiceWatcher::WatchForRegistration, this);
    connect(serviceWatcher_, &QDBusServiceWatcher::serviceRegistered, this,
            &TrayHostWatcher::askWatcher);
    // A watcher that is already there may get its host later (a panel starting up).
    bus_.connect(kWatcherService, kWatcherPath, kWatcherService,
                 QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(askWatcher()));
    askWatcher();
  }
  // The grace period gives StatusNotifier precedence: a host found within it wins even if an
  // XEmbed tray is already there.
  xembedPoll_.start(grace_);
}

void TrayHostWatcher::askWatcher() {
  // The D-Bus signals stay connected after a tray is found, so late ones are stopped here.
  if (done_) return;
  QDBusMessage get = QDBusMessage::createMethodCall(
      kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
  // Several questions may be under way at once. Each has its own call watcher, deleted when its
  // answer arrives, and ready() ignores a second yes.
  auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
  connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    QDBusPendingReply<QDBusVariant> reply = *call;
    call->deleteLater();
    // No watcher yet is the usual answer at login: it is asked again when it appears.
    if (!reply.isError() && reply.value().variant().toBool()) ready(Kind::statusNotifier);
  });
}

void TrayHostWatcher::lookForXEmbed() {
  if (done_) return;
  if (hasXEmbedTray()) {
    ready(Kind::xembed);
    return;
  }
  // The search goes on every two seconds, but the message is logged only once.
  if (!reportedNoTray_) {
    reportedNoTray_ = true;
    log_.info(LogCategory::app,
              "No system tray on this desktop; Orvik stays reachable through its shortcut, "
              "orvik toggle and orvik settings");
  }
  xembedPoll_.start(kXEmbedPoll);
}

void TrayHostWatcher::ready(Kind kind) {
  if (done_) return;
  // Set before the callback runs, so a call that comes back in here finds the search finished.
  done_ = true;
  xembedPoll_.stop();
  log_.info(LogCategory::app, "Tray icon shown through {}",
            kind == Kind::statusNotifier ? "StatusNotifierItem" : "XEmbed");
  if (onReady_) onReady_(kind);
}

bool TrayHostWatcher::hasXEmbedTray() {
  // The X11 interface is null on other platforms such as Wayland, where the answer is then no.
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return false;
  xcb_connection_t* connection = x11->connection();
  // The tray of the first screen: X displays with more than one screen are long gone.
  QByteArray name = "_NET_SYSTEM_TRAY_S0";
  // The 1 asks for the atom only if it already exists. If no client ever created the name there is
  // no tray, and looking does not create it.
  auto atomCookie = xcb_intern_atom(connection, 1, name.size(), name.constData());
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
  // A failed request gives a null reply, which is treated like a missing tray.
  if (!atom || atom->atom == XCB_ATOM_NONE) return false;
  auto ownerCookie = xcb_get_selection_owner(connection, atom->atom);
  std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
      xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &std::free);
  // An XEmbed tray announces itself by owning this selection, so an existing atom without an owner
  // means that no tray is running now.
  return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace orvik
