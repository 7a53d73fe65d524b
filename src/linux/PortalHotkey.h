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
// key grabs). Only what the desktop answers counts, because portals differ in what they do:
// - Orvik's application id is registered first, where the portal has a registry;
// - a session is created under a fixed token, with the shortcut in its options as well (Plasma
//   5.27 behind the 1.16.0 frontend binds from there; later frontends drop the option);
// - `ListShortcuts` tells whether the desktop already holds it, and with which trigger;
// - only if not, `BindShortcuts` asks for it, and its answer is checked again with
//   `ListShortcuts`, since some desktops answer with an empty list;
// - the shortcut counts as bound only when an answer lists it with a trigger, and the first
//   Activated signal confirms it (Plasma drops a key that is taken without an error).
// Answers come later and are reported to `onAnswer`. Main thread.
class PortalHotkey : public QObject, public HotkeyService {
  Q_OBJECT
 public:
  // What the desktop made of the shortcut.
  struct Answer {
    enum class Outcome {
      bound,       // listed with `trigger`
      unassigned,  // the desktop holds no trigger for it: the user must assign one there
      refused,     // an error, or the user declined; `reason` says which
      confirmed,   // the first press arrived
    };
    Outcome outcome = Outcome::refused;
    std::string trigger;  // the desktop's description of the keys, as "Alt+Space"
    std::string reason;
  };

  // The same session token at every start: Plasma up to 6.2 names the shortcut's component after
  // it (System Settings lists it as "Orvik"), so a changing token would leave stale owners of the
  // keys behind.
  static constexpr char kSessionToken[] = "Orvik";
  static constexpr char kShortcutId[] = "togglePalette";

  explicit PortalHotkey(Log& log, QDBusConnection bus = QDBusConnection::sessionBus(),
                        QObject* parent = nullptr);

  // Whether the bus has a portal that offers global shortcuts.
  bool isOffered();
  void setOnAnswer(std::function<void(const Answer&)> onAnswer) { onAnswer_ = std::move(onAnswer); }
  // Whether the next registration proposes its keys to the desktop. Keys another program holds
  // are not proposed: Plasma would drop them without a word. The shortcut is then listed in the
  // desktop's settings without keys, for the user to give it some.
  void setProposesKeys(bool proposes) { proposesKeys_ = proposes; }
  // The activation token of the press being handled now; empty when the desktop sent none.
  const std::string& activationToken() const { return activationToken_; }
  bool registerShortcut(const std::string& keys, std::function<void()> onKeyDown) override;
  void unregisterShortcut() override;

  // "Ctrl+Alt+K" -> "CTRL+ALT+k": the trigger notation of the shortcuts portal.
  static QString portalTrigger(const QString& keys);

 private slots:
  // The message tells which request answered.
  void onResponse(uint response, const QVariantMap& results, const QDBusMessage& message);
  void onActivated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong timestamp,
                   const QVariantMap& options);

 private:
  // The request whose Response is awaited.
  enum class Step { none, createSession, list, bind, listAfterBind };

  QString requestPath(const QString& token) const;
  bool request(Step step, const QString& method, QList<QVariant> arguments, QVariantMap options);
  QVariant shortcutList() const;
  void answer(Answer::Outcome outcome, std::string trigger = {}, std::string reason = {});
  void refuse(const QString& reason);
  void registerApplication();
  void closeSession();

  Log& log_;
  QDBusConnection bus_;
  QString keys_;
  QString session_;
  std::function<void()> onKeyDown_;
  int nextToken_ = 0;
  bool registered_ = false;
  Step step_ = Step::none;
  QString pendingRequest_;
  bool confirmed_ = false;
  bool proposesKeys_ = true;
  std::function<void(const Answer&)> onAnswer_;
  std::string activationToken_;
};

}  // namespace orvik
