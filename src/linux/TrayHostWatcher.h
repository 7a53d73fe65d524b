#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "platform/Log.h"

class QDBusServiceWatcher;

namespace orvik {

// Tells when the desktop has a system tray that can show Orvik's icon.
//
// Qt picks the tray protocol once per process, the first time a tray icon is made: the
// StatusNotifierItem protocol over D-Bus when a status-notifier watcher with a registered host
// is on the session bus, XEmbed otherwise. An icon made before the panel's tray host is up (at
// login, while a panel restarts, on GNOME before its tray extension loads) would take XEmbed
// for good and never show. So the icon waits for this: a watcher with a host at once, or, when
// none has come after `grace`, an XEmbed tray manager on the X display. Once chosen, Qt itself
// registers the icon again whenever the watcher comes back.
//
// Main thread; `onReady` runs at most once, there.
class TrayHostWatcher : public QObject {
  Q_OBJECT
 public:
  enum class Kind { statusNotifier, xembed };

  static constexpr std::chrono::milliseconds kDefaultGrace = std::chrono::seconds(3);

  explicit TrayHostWatcher(Log& log, QDBusConnection bus = QDBusConnection::sessionBus(),
                           std::chrono::milliseconds grace = kDefaultGrace,
                           QObject* parent = nullptr);

  void start(std::function<void(Kind)> onReady);

  // Whether an XEmbed tray manager owns the tray selection of the X display (false off X11).
  static bool hasXEmbedTray();

 private slots:
  // Asks the status-notifier watcher whether a tray host has registered with it.
  void askWatcher();

 private:
  void ready(Kind kind);
  void lookForXEmbed();

  Log& log_;
  QDBusConnection bus_;
  std::chrono::milliseconds grace_;
  QDBusServiceWatcher* serviceWatcher_ = nullptr;
  QTimer xembedPoll_;
  std::function<void(Kind)> onReady_;
  bool done_ = false;
  bool reportedNoTray_ = false;
};

}  // namespace orvik
