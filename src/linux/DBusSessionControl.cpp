/*
 * Turns session actions into D-Bus calls in two stages. askPossible() sends its questions without
 * waiting between them, and their callbacks fill one shared Survey; the last answer makes
 * finishSurvey() store the owned bus names and the session id in the object. targetFor() reads
 * these two fields to choose a destination, and perform() sends the call there. Locking and
 * logging out therefore need a finished survey first, while the four power actions have fixed
 * targets. All traffic passes through call(), which hands over every outcome, even a bus that is
 * down, as a message from the event loop.
 */
#include "linux/DBusSessionControl.h"

#include <unistd.h>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <map>

namespace orvik {
namespace {

using std::chrono::milliseconds;

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kLogindManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kLogindSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kGnomeScreenSaver = QStringLiteral("org.gnome.ScreenSaver");
const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kGnomeSession = QStringLiteral("org.gnome.SessionManager");
const QString kKdeShutdown = QStringLiteral("org.kde.Shutdown");
// This is the bus name only: the interface for its Logout call is spelled
// org.xfce.Session.Manager, so the name cannot serve as both, as it does for the other desktop
// services.
const QString kXfceSession = QStringLiteral("org.xfce.SessionManager");

// The names whose owners decide how to lock and log out, in the order they are preferred.
const QStringList kDesktopServices = {kGnomeScreenSaver, kScreenSaver, kGnomeSession, kKdeShutdown,
                                      kXfceSession};

// What the palette's row says for an error answer: the service's own words where it gave any.
std::string refusalOf(const QDBusMessage& reply) {
  const QString name = reply.errorName();
  if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
      name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
    return "no service answers for it";
  // QtDBus ends a call with NoReply when its time limit runs out, so a slow service lands here as
  // well.
  if (name == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
      name == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
    return "the system did not answer";
  // An error whose message is blank or only spaces falls back to its error name, so the row never
  // shows an empty reason.
  const QString message = reply.errorMessage().trimmed();
  return (message.isEmpty() ? name : message).toStdString();
}

// Text for the log, but askCan() also uses it as the answer when a reply carries no usable
// argument: neither "success" nor an error text equals "yes" or "challenge", so such an action
// counts as not possible.
QString describe(const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ReplyMessage) return QStringLiteral("success");
  return reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
}

}  // namespace

// One askPossible() under way: the answers still awaited and what came back.
struct DBusSessionControl::Survey {
  Possible done;
  // Falls by one for each finished question; the survey ends when it reaches zero.
  int awaited = 0;
  // Holds only the four actions logind is asked about; lock and logOut are judged by targetFor()
  // instead.
  std::map<SessionAction, bool> can;
  // In order of arrival, not of preference. That is harmless because targetFor() only tests
  // whether a name is contained.
  QStringList owners;
  // Stays empty when logind names no session, which rules out the logind fallbacks for locking and
  // logging out.
  QString sessionId;
};

// Nothing is asked here, so until the first survey ends there is no target for lock or logOut. The
// log is kept by reference and must outlive this object.
DBusSessionControl::DBusSessionControl(QDBusConnection system, QDBusConnection session,
                                       QString sessionId, Log& log, QObject* parent)
    : QObject(parent),
      system_(std::move(system)),
      session_(std::move(session)),
      sessionId_(std::move(sessionId)),
      log_(log) {}

DBusSessionControl::~DBusSessionControl() = default;

// Runs `onReply` once, and not before this function has returned, so callers can finish their own
// setup first. Success and failure arrive alike as a message, and callers must check its type.
void DBusSessionControl::call(bool systemBus, const QDBusMessage& message, milliseconds timeLimit,
                              Reply onReply) {
  QDBusConnection& bus = systemBus ? system_ : session_;
  if (!bus.isConnected()) {
    // The same answer a missing service gives, later as every answer comes.
    QDBusMessage error =
        message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                                 QStringLiteral("the bus cannot be reached"));
    // With `this` as context, the timer's callback is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [error, onReply = std::move(onReply)] { onReply(error); });
    return;
  }
  // QtDBus takes the limit as an int and reads -1 as its default timeout, so zero and negative
  // limits become 1 ms and very long ones stop at INT_MAX. The 300000 ms for performing passes
  // unchanged.
  const auto timeout =
      static_cast<int>(std::clamp<milliseconds::rep>(timeLimit.count(), 1, INT_MAX));
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, timeout), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [watcher, onReply = std::move(onReply)] {
            // The watcher is still emitting its signal here, so it may not be deleted directly;
            // deferring this also keeps it valid for reply() on the next line.
            watcher->deleteLater();
            onReply(watcher->reply());
          });
}

// Each call gets its own Survey, kept alive by the callbacks that share it, so overlapping surveys
// do not mix their answers. The one that ends last decides what targetFor() sees.
void DBusSessionControl::askPossible(Possible done) {
  auto survey = std::make_shared<Survey>();
  survey->done = std::move(done);
  // Counted up front, so that no early answer finishes the survey.
  survey->awaited = 4 + static_cast<int>(kDesktopServices.size()) + 1;
  askCan(survey, SessionAction::suspend, QStringLiteral("CanSuspend"));
  askCan(survey, SessionAction::hibernate, QStringLiteral("CanHibernate"));
  askCan(survey, SessionAction::restart, QStringLiteral("CanReboot"));
  askCan(survey, SessionAction::shutDown, QStringLiteral("CanPowerOff"));
  for (const auto& name : kDesktopServices)
    askOwner(survey, name);
  askSessionId(survey);
}

// An error, a timeout or an empty reply is recorded as false and still counts as an answer, so one
// silent method cannot keep the survey open.
void DBusSessionControl::askCan(const std::shared_ptr<Survey>& survey, SessionAction action,
                                const QString& method) {
  auto message = QDBusMessage::createMethodCall(kLogind, kLogindPath, kLogindManager, method);
  call(true, message, kAskTimeLimit, [this, survey, action, method](const QDBusMessage& reply) {
    const QString answer =
        reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
            ? reply.arguments().constFirst().toString()
            : describe(reply);
    // "challenge": polkit will ask for a password, which the call lets it do.
    survey->can[action] = answer == QLatin1String("yes") || answer == QLatin1String("challenge");
    log_.debug(LogCategory::app, "logind {} answered {}", method.toStdString(),
               answer.toStdString());
    finishSurvey(survey);
  });
}

// Asks the bus itself rather than the service, so asking does not start a service that is not
// running.
void DBusSessionControl::askOwner(const std::shared_ptr<Survey>& survey, const QString& name) {
  auto message = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
  message << name;
  call(false, message, kAskTimeLimit, [this, survey, name](const QDBusMessage& reply) {
    // Only a clear "true" adds the name; errors and empty replies are treated like an absent
    // owner.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
        reply.arguments().constFirst().toBool())
      survey->owners.push_back(name);
    finishSurvey(survey);
  });
}

// Takes up one place in the awaited count however many calls it needs, so each path through it
// must reach finishSurvey() exactly once.
void DBusSessionControl::askSessionId(const std::shared_ptr<Survey>& survey) {
  if (!sessionId_.isEmpty()) {
    survey->sessionId = sessionId_;
    // Deferred so that the survey cannot end inside askPossible(), even when the id is already
    // known.
    QTimer::singleShot(0, this, [this, survey] { finishSurvey(survey); });
    return;
  }
  auto message = QDBusMessage::createMethodCall(kLogind, kLogindPath, kLogindManager,
                                                QStringLiteral("GetSessionByPID"));
  // GetSessionByPID takes an unsigned D-Bus integer (type u); the signed pid_t would be sent as
  // type i and not match.
  message << static_cast<uint>(::getpid());
  call(true, message, kAskTimeLimit, [this, survey](const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      log_.debug(LogCategory::app, "logind knows no session of ours: {}",
                 describe(reply).toStdString());
      // The survey goes on without an id: locking and logging out then depend on the desktop's
      // services alone.
      return finishSurvey(survey);
    }
    const QString path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    auto get = QDBusMessage::createMethodCall(
        kLogind, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kLogindSession << QStringLiteral("Id");
    // This second question has its own 3000 ms, so the two steps together can take about 6
    // seconds. Properties.Get wraps its result in a variant, hence the extra unwrapping before
    // toString().
    call(true, get, kAskTimeLimit, [this, survey](const QDBusMessage& idReply) {
      if (idReply.type() == QDBusMessage::ReplyMessage && !idReply.arguments().isEmpty())
        survey->sessionId =
            idReply.arguments().constFirst().value<QDBusVariant>().variant().toString();
      finishSurvey(survey);
    });
  });
}

// Called once per awaited answer. With 4 + 5 + 1 = 10 of them, the first nine calls return at once
// and the tenth does the rest.
void DBusSessionControl::finishSurvey(const std::shared_ptr<Survey>& survey) {
  if (--survey->awaited > 0) return;
  // Both fields must be stored before the loop below, because targetFor() reads them and not the
  // survey.
  owners_ = survey->owners;
  foundSessionId_ = survey->sessionId;
  std::vector<SessionAction> possible;
  for (auto action : kAllSessionActions) {
    bool can = false;
    if (action == SessionAction::lock || action == SessionAction::logOut) {
      // Using the same choice as perform() keeps the actions offered in step with those that can
      // be sent.
      can = targetFor(action).has_value();
    } else {
      auto found = survey->can.find(action);
      can = found != survey->can.end() && found->second;
    }
    if (can) possible.push_back(action);
  }
  std::string names;
  for (auto action : possible)
    names += (names.empty() ? "" : ", ") + std::string(rawValue(action));
  log_.info(LogCategory::app, "Session commands possible: {}", names.empty() ? "none" : names);
  // Comes last, when the object's state is complete, so the callback may call perform() straight
  // away.
  survey->done(std::move(possible));
}

std::optional<DBusSessionControl::Target> DBusSessionControl::targetFor(
    SessionAction action) const {
  // The closing `true` selects the system bus, where logind lives; the desktop services below use
  // the session bus.
  auto logind = [](QString method, QList<QVariant> arguments) {
    return Target{kLogind,           kLogindPath,          kLogindManager,
                  std::move(method), std::move(arguments), true};
  };
  switch (action) {
    // The first match wins. If org.freedesktop.ScreenSaver is owned and GNOME's name is not, Lock
    // goes to the former even when a session id is known.
    case SessionAction::lock:
      if (owners_.contains(kGnomeScreenSaver))
        return Target{kGnomeScreenSaver,
                      QStringLiteral("/org/gnome/ScreenSaver"),
                      kGnomeScreenSaver,
                      QStringLiteral("Lock"),
                      {},
                      false};
      if (owners_.contains(kScreenSaver))
        return Target{kScreenSaver, QStringLiteral("/org/freedesktop/ScreenSaver"),
                      kScreenSaver, QStringLiteral("Lock"),
                      {},           false};
      // logind passes the request on to whatever locker listens for it.
      if (!foundSessionId_.isEmpty())
        return logind(QStringLiteral("LockSession"), {foundSessionId_});
      return std::nullopt;
    // GNOME's argument is built as uint because its Logout takes D-Bus type u; a plain int would
    // go out as type i.
    case SessionAction::logOut:
      if (owners_.contains(kGnomeSession))
        return Target{kGnomeSession,
                      QStringLiteral("/org/gnome/SessionManager"),
                      kGnomeSession,
                      QStringLiteral("Logout"),
                      {QVariant::fromValue(uint(1))},
                      false};
      if (owners_.contains(kKdeShutdown))
        return Target{kKdeShutdown, QStringLiteral("/Shutdown"),
                      kKdeShutdown, QStringLiteral("logout"),
                      {},           false};
      // Logout(show_dialog, allow_save): no dialog of its own (Orvik asked already), and the
      // session is saved as the user configured.
      if (owners_.contains(kXfceSession))
        return Target{kXfceSession,
                      QStringLiteral("/org/xfce/SessionManager"),
                      QStringLiteral("org.xfce.Session.Manager"),
                      QStringLiteral("Logout"),
                      {false, true},
                      false};
      if (!foundSessionId_.isEmpty())
        return logind(QStringLiteral("TerminateSession"), {foundSessionId_});
      return std::nullopt;
    // The power actions get a target whatever the survey found, so a refusal shows up only in the
    // answer to the call.
    case SessionAction::suspend:
      return logind(QStringLiteral("Suspend"), {true});
    case SessionAction::hibernate:
      return logind(QStringLiteral("Hibernate"), {true});
    case SessionAction::restart:
      return logind(QStringLiteral("Reboot"), {true});
    case SessionAction::shutDown:
      return logind(QStringLiteral("PowerOff"), {true});
  }
  // Reached only by a value that none of the cases names; perform() reports it like any action
  // without a target.
  return std::nullopt;
}

// `done` runs later and once, with true and an empty text or with false and a reason, unless this
// object is destroyed first.
void DBusSessionControl::perform(SessionAction action, Done done) {
  auto target = targetFor(action);
  if (!target) {
    log_.error(LogCategory::app, "Nothing on this desktop can {}", rawValue(action));
    // Also the way out for lock and logOut when no survey has finished. The timer keeps `done`
    // from running inside perform().
    QTimer::singleShot(
        0, this, [done = std::move(done)] { done(false, "nothing on this desktop can do it"); });
    return;
  }
  auto message = QDBusMessage::createMethodCall(target->service, target->path, target->interface,
                                                target->method);
  message.setArguments(target->arguments);
  // Sets the flag in the message header that lets the receiving service have polkit ask the user,
  // in addition to logind's own `interactive` argument.
  message.setInteractiveAuthorizationAllowed(true);
  // Built now and copied into the callback, since `target` is gone when the answer comes. An
  // example is "org.freedesktop.login1 Suspend".
  const std::string callName =
      (target->service + QStringLiteral(" ") + target->method).toStdString();
  log_.info(LogCategory::app, "Calling {} to {}", callName, rawValue(action));
  call(target->systemBus, message, kPerformTimeLimit,
       [this, callName, done = std::move(done)](const QDBusMessage& reply) {
         // Any normal reply counts as success, whatever it contains: it means the service accepted
         // the call.
         const bool confirmed = reply.type() == QDBusMessage::ReplyMessage;
         if (confirmed) {
           log_.info(LogCategory::app, "{} answered success", callName);
           return done(true, {});
         }
         log_.error(LogCategory::app, "{} answered {}", callName, describe(reply).toStdString());
         done(false, refusalOf(reply));
       });
}

}  // namespace orvik
