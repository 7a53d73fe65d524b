#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <string>

#include "platform/HotkeyService.h"
#include "platform/Log.h"

class QDBusMessage;

namespace orvik {

// The global shortcut through the desktop's GlobalShortcuts portal (Wayland desktops offer no
// key grabs): Orvik's application id is registered where the portal asks for it, a session is
// created, the shortcut bound with the user's keys as the preferred trigger, and the portal's
// Activated signal calls the handler. The desktop may ask the user first, so binding completes
// later; its answer is logged and reported to `onAnswer`. Main thread.
class PortalHotkey : public QObject, public HotkeyService {
  Q_OBJECT
 public:
  explicit PortalHotkey(Log& log, QDBusConnection bus = QDBusConnection::sessionBus(),
                        QObject* parent = nullptr);

  // Whether the bus has a portal that offers global shortcuts (and reads its version).
  bool isOffered();
  // The desktop's answer to a binding: true when bound, else false with its reason.
  void setOnAnswer(std::function<void(bool bound, const std::string& reason)> onAnswer) {
    onAnswer_ = std::move(onAnswer);
  }
  // The activation token of the press being handled now; empty when the desktop sent none.
  const std::string& activationToken() const { return activationToken_; }
  bool registerShortcut(const std::string& keys, std::function<void()> onKeyDown) override;
  void unregisterShortcut() override;

  // "Ctrl+Alt+K" -> "CTRL+ALT+k": the trigger notation of the shortcuts portal.
  static QString portalTrigger(const QString& keys);

 private slots:
  void onSessionCreated(uint response, const QVariantMap& results);
  void onBound(uint response, const QVariantMap& results);
  void onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                   const QVariantMap& options);

 private:
  QString requestPath(const QString& token) const;
  bool call(const QString& method, const QList<QVariant>& arguments, const QString& token,
            const char* onResponse);
  void bind();
  void refuse(const QString& reason);
  void registerApplication();
  bool createSession();

  Log& log_;
  QDBusConnection bus_;
  QString keys_;
  QString session_;
  std::function<void()> onKeyDown_;
  int nextToken_ = 0;
  uint version_ = 0;
  bool registered_ = false;
  std::function<void(bool, const std::string&)> onAnswer_;
  std::string activationToken_;
};

}  // namespace orvik
