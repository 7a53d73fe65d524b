#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/Log.h"
#include "platform/SessionControl.h"

class QDBusMessage;

namespace orvik {

// The session commands over D-Bus. Suspend, hibernate, restart and power off go to the system's
// login manager (logind), with `interactive` set so that polkit may ask for a password. Locking
// goes to the desktop's screen locker (GNOME's, then the freedesktop one KDE and Xfce offer),
// else to logind's LockSession for our session. Logging out goes to the session manager that owns
// its name (GNOME, KDE, Xfce), else to logind's TerminateSession. Every call is asynchronous and
// logged with its answer. Main thread; calls under way end with the object.
class DBusSessionControl : public QObject, public SessionControl {
 public:
  // How long asking what is possible may take; a part that has not answered by then counts as
  // not possible.
  static constexpr std::chrono::milliseconds kAskTimeLimit{3000};
  // Performing may wait for the user to type a password into polkit's dialog.
  static constexpr std::chrono::milliseconds kPerformTimeLimit{300000};

  // `sessionId` is logind's id of our session where the environment names it (XDG_SESSION_ID);
  // empty asks logind for the session of this process.
  DBusSessionControl(QDBusConnection system, QDBusConnection session, QString sessionId, Log& log,
                     QObject* parent = nullptr);
  ~DBusSessionControl() override;

  void askPossible(Possible done) override;
  void perform(SessionAction action, Done done) override;

 private:
  struct Survey;
  struct Target {
    QString service;
    QString path;
    QString interface;
    QString method;
    QList<QVariant> arguments;
    bool systemBus = false;
  };
  using Reply = std::function<void(const QDBusMessage& reply)>;

  void call(bool systemBus, const QDBusMessage& message, std::chrono::milliseconds timeLimit,
            Reply onReply);
  void askCan(const std::shared_ptr<Survey>& survey, SessionAction action, const QString& method);
  void askOwner(const std::shared_ptr<Survey>& survey, const QString& name);
  void askSessionId(const std::shared_ptr<Survey>& survey);
  void finishSurvey(const std::shared_ptr<Survey>& survey);
  // Where `action` goes, from what the last survey found; nothing when nothing can do it.
  std::optional<Target> targetFor(SessionAction action) const;

  QDBusConnection system_;
  QDBusConnection session_;
  QString sessionId_;
  Log& log_;
  // What the last survey found on the buses.
  QStringList owners_;
  QString foundSessionId_;
};

}  // namespace orvik
