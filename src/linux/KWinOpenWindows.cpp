/*
 * Asks KWin for its windows, or to focus one, by writing a JavaScript file, having KWin load and
 * run it over D-Bus, and waiting for the script to call an exported object back. A request enters
 * pending_ under a token, runScript and runLoaded carry it through loading and starting, and
 * answer matches the callback to it by that token. An answer, a failed call and the time limit all
 * lead to finish, where the first one wins. These steps run on the main thread with requests_ as
 * their context, so pending_ needs no lock.
 */
#include "linux/KWinOpenWindows.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVirtualObject>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <chrono>

#include "linux/KWinScripts.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;

const QString kKWinService = QStringLiteral("org.kde.KWin");
// introspect spells this name out again in its XML; handleMessage compares incoming calls with
// this one, so the two must stay equal.
const QString kAnswerInterface = QStringLiteral("org.orvik.Orvik.KWinWindows");
// Loading, running and answering take KWin a few milliseconds; this only ends a wait on a KWin
// that does not answer at all.
constexpr auto kTimeLimit = 3s;
// Limits each D-Bus call by itself, while the request's timer covers loading, running and
// answering together.
constexpr int kCallTimeLimitMs = 3000;

}  // namespace

// Shared between pending_ and the callbacks of its timer and calls, so a reply that comes after
// the request left the map can still read `finished`.
struct KWinOpenWindows::Request {
  // Serves as the key in pending_, the script's file name, its name inside KWin and the first
  // argument of the answer.
  std::string token;
  std::string method;  // the only method the script calls back
  QString scriptPath;
  // KWin's unique name on the bus, as it answered the loading: only it may answer.
  QString kwin;
  // Set once KWin has returned a script id; finish and the destructor unload the script only then.
  bool loaded = false;
  bool finished = false;
  std::function<void(const QList<QVariant>& arguments, const std::string& error)> answered;
  std::unique_ptr<QTimer> timer;
};

// The object KWin's scripts call back. Any peer on the bus can call it; KWinOpenWindows checks
// who did.
class KWinOpenWindows::AnswerObject : public QDBusVirtualObject {
 public:
  explicit AnswerObject(KWinOpenWindows& owner) : owner_(owner) {}
  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.orvik.Orvik.KWinWindows\">"
        "<method name=\"Listed\"><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/></method>"
        "<method name=\"Focused\"><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"b\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/></method>"
        "</interface>");
  }
  // Runs on Qt's D-Bus thread, not the main one: the answer is handed to the main queue.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
    if (message.interface() != kAnswerInterface) return false;
    // The message is copied into the queued call, because pending_ belongs to the main thread.
    // With requests_ as context, the call is dropped if that object is gone first.
    QMetaObject::invokeMethod(
        &owner_.requests_, [owner = &owner_, message] { owner->answer(message); },
        Qt::QueuedConnection);
    // Tells Qt that the message is taken, so the D-Bus reply is left to answer().
    return true;
  }

 private:
  KWinOpenWindows& owner_;
};

// Without a bus or a registered object the construction still succeeds; each request then fails in
// runScript with an error. The path ends in 16 zero-padded hex digits (255 gives
// 00000000000000ff), which are characters a D-Bus path allows.
KWinOpenWindows::KWinOpenWindows(Log& log, QDBusConnection bus, QString scriptFolder,
                                 std::int64_t ownPid)
    : log_(log),
      bus_(std::move(bus)),
      scriptFolder_(std::move(scriptFolder)),
      ownPid_(ownPid),
      answers_(std::make_unique<AnswerObject>(*this)) {
  // A path of this object's own, so that two of them on one connection do not collide.
  objectPath_ = QStringLiteral("/org/orvik/Orvik/KWinWindows/%1")
                    .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
  exported_ = bus_.isConnected() &&
              bus_.registerVirtualObject(objectPath_, answers_.get(), QDBusConnection::SingleNode);
  if (!exported_)
    log_.error(LogCategory::window, "KWin's window list cannot be read: no session bus object");
}

// Drops pending requests without calling `answered`. The unload calls are sent and not waited for.
// requests_ is the last member and so is destroyed first, which disconnects the callbacks that
// hold `this` before the other members go.
KWinOpenWindows::~KWinOpenWindows() {
  for (auto& [token, request] : pending_) {
    if (request->loaded)
      bus_.asyncCall(QDBusMessage::createMethodCall(kKWinService, "/Scripting",
                                                    "org.kde.kwin.Scripting", "unloadScript")
                     << QString::fromStdString(request->token));
    QFile::remove(request->scriptPath);
  }
  if (exported_) bus_.unregisterObject(objectPath_);
}

// The counter keeps the tokens of one object apart, the random part those of different objects,
// whose scripts may share KWin and the folder. The first token starts with "orvik_windows_1_".
std::string KWinOpenWindows::newToken() {
  return "orvik_windows_" + std::to_string(++nextRequest_) + "_" +
         QString::number(QRandomGenerator::global()->generate64(), 16).toStdString();
}

// baseService() is this connection's unique bus name, so KWin's call reaches this very connection.
KWinAnswerAddress KWinOpenWindows::answerAddress(const std::string& token) const {
  return {bus_.baseService().toStdString(), objectPath_.toStdString(),
          kAnswerInterface.toStdString(), token};
}

// `done` runs later from the event loop, even on failure. A failure gives it an empty list, so
// only the log tells that apart from having no windows.
void KWinOpenWindows::listWindows(Listed done) {
  auto request = std::make_shared<Request>();
  request->token = newToken();
  request->method = kKWinListedMethod;
  request->answered = [this, done = std::move(done)](const QList<QVariant>& arguments,
                                                     const std::string& error) {
    if (!error.empty()) {
      log_.error(LogCategory::window, "KWin did not list its windows: {}", error);
      return done({});
    }
    // Argument 0 is the token. If argument 1 is missing, value() yields an empty string, which
    // then fails to parse and takes the error branch below.
    const std::string json = arguments.value(1).toString().toStdString();
    auto windows = kwinWindowsFromList(json, ownPid_);
    if (!windows) {
      log_.error(LogCategory::window, "KWin's window list could not be read");
      return done({});
    }
    done(std::move(*windows));
  };
  runScript(request, kwinListScript(answerAddress(request->token)));
}

void KWinOpenWindows::focusWindow(const OpenWindow& window, Focused done) {
  auto request = std::make_shared<Request>();
  request->token = newToken();
  request->method = kKWinFocusedMethod;
  // The title is copied because `window` is a reference that may be gone when the answer comes.
  request->answered = [this, title = window.title, done = std::move(done)](
                          const QList<QVariant>& arguments, const std::string& error) {
    if (!error.empty()) {
      log_.error(LogCategory::window, "KWin did not answer the focus request for \"{}\": {}", title,
                 error);
      return done(false, error);
    }
    // A missing argument reads as false, so only an explicit confirmation counts as success.
    if (!arguments.value(1).toBool()) {
      const std::string detail = arguments.value(2).toString().toStdString();
      log_.error(LogCategory::window, "KWin did not focus \"{}\": {}", title, detail);
      return done(false, detail);
    }
    log_.info(LogCategory::window, "KWin focused \"{}\"", title);
    done(true, {});
  };
  auto script = kwinFocusScript(answerAddress(request->token), window.handle, ownPid_);
  if (!script) {
    // No script exists here, but the request still goes through pending_ and finish like the
    // others. Queuing it keeps `done` from running inside focusWindow.
    pending_[request->token] = request;
    QMetaObject::invokeMethod(
        &requests_, [this, request] { finish(request, {}, "not a KWin window"); },
        Qt::QueuedConnection);
    return;
  }
  runScript(request, *script);
}

void KWinOpenWindows::runScript(const std::shared_ptr<Request>& request,
                                const std::string& script) {
  // Registered and timed before anything can fail, so that every later outcome finds the same
  // state to clean up in finish.
  pending_[request->token] = request;
  request->timer = std::make_unique<QTimer>();
  request->timer->setSingleShot(true);
  // This callback holds the request that owns the timer, a circle that finish breaks by releasing
  // the timer.
  QObject::connect(request->timer.get(), &QTimer::timeout, &requests_, [this, request] {
    finish(request, {}, "no answer within " + std::to_string(kTimeLimit.count()) + " s");
  });
  request->timer->start(kTimeLimit);

  request->scriptPath = scriptFolder_ + "/" + QString::fromStdString(request->token) + ".js";
  QFile file(request->scriptPath);
  // exported_ is tested first, so no file is created when no answer could arrive. A short write
  // counts as a failure, since KWin would otherwise load a cut-off script.
  if (!exported_ || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(script.data(), static_cast<qint64>(script.size())) !=
          static_cast<qint64>(script.size())) {
    const std::string why =
        exported_ ? "the script could not be written to " + request->scriptPath.toStdString()
                  : "Orvik has no object on the session bus for the answer";
    QMetaObject::invokeMethod(
        &requests_, [this, request, why] { finish(request, {}, why); }, Qt::QueuedConnection);
    return;
  }
  // Flushes the buffered text to the file; KWin is another process and could otherwise read an
  // incomplete script.
  file.close();

  QDBusMessage load = QDBusMessage::createMethodCall(kKWinService, "/Scripting",
                                                     "org.kde.kwin.Scripting", "loadScript");
  // The second argument names the script inside KWin; unloadScript later takes this name, not the
  // numeric id.
  load << request->scriptPath << QString::fromStdString(request->token);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(load, kCallTimeLimitMs), &requests_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &requests_,
                   [this, request](QDBusPendingCallWatcher* call) {
                     call->deleteLater();
                     QDBusPendingReply<int> reply = *call;
                     // The time limit may have ended the request while this call was under way.
                     if (request->finished) return;
                     if (reply.isError())
                       return finish(request, {}, reply.error().message().toStdString());
                     // A refusal can come as a negative id in a normal reply, so checking for a
                     // D-Bus error is not enough.
                     if (reply.value() < 0)
                       return finish(request, {}, "KWin did not load the script");
                     request->loaded = true;
                     // The call went to KWin's well-known name, but the reply carries the sender's
                     // unique name, which is what answer() compares. It is stored before the
                     // script runs, so it is there when the answer comes.
                     request->kwin = reply.reply().service();
                     // Plasma 6 names a loaded script /Scripting/ScriptN, 5.27 /N.
                     runLoaded(request, reply.value(), true);
                   });
}

// Makes at most two attempts: for id 4 first /Scripting/Script4, then /4.
void KWinOpenWindows::runLoaded(const std::shared_ptr<Request>& request, int scriptId,
                                bool plasma6Path) {
  const QString path = plasma6Path ? QStringLiteral("/Scripting/Script%1").arg(scriptId)
                                   : QStringLiteral("/%1").arg(scriptId);
  QDBusMessage run =
      QDBusMessage::createMethodCall(kKWinService, path, "org.kde.kwin.Script", "run");
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(run, kCallTimeLimitMs), &requests_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &requests_,
                   [this, request, scriptId, plasma6Path](QDBusPendingCallWatcher* call) {
                     call->deleteLater();
                     QDBusPendingReply<> reply = *call;
                     // A successful run does not end the request: the script's own answer does,
                     // and it may even arrive before this reply. If the script stays silent, the
                     // timer ends the wait.
                     if (request->finished || !reply.isError()) return;
                     // Only errors that mean the path does not exist lead to the older path; the
                     // second attempt passes false, so it cannot repeat.
                     if (plasma6Path && (reply.error().type() == QDBusError::UnknownObject ||
                                         reply.error().type() == QDBusError::UnknownMethod))
                       return runLoaded(request, scriptId, false);
                     finish(request, {}, reply.error().message().toStdString());
                   });
}

// Until loading has succeeded `kwin` is empty and no answer is accepted. A refused message leaves
// the request pending, so the real script can still answer it.
void KWinOpenWindows::answer(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  auto found = pending_.find(arguments.value(0).toString().toStdString());
  // Only the KWin that loaded the script may answer, and only as that script does.
  if (found == pending_.end() || found->second->kwin.isEmpty() ||
      message.service() != found->second->kwin ||
      message.member().toStdString() != found->second->method) {
    log_.error(LogCategory::window, "Ignored a window answer from {}, which is not KWin's script",
               message.service().toStdString());
    bus_.send(message.createErrorReply(QDBusError::AccessDenied, "Only KWin answers here"));
    return;
  }
  bus_.send(message.createReply());
  finish(found->second, arguments, {});
}

// `request` is held by value: it may be the very pointer erased from pending_ here.
void KWinOpenWindows::finish(std::shared_ptr<Request> request, const QList<QVariant>& arguments,
                             const std::string& error) {
  if (request->finished) return;
  request->finished = true;
  // This may run inside the timer's own signal.
  if (request->timer) {
    request->timer->stop();
    // Deleting the timer at once could destroy it while it is still emitting timeout, so the event
    // loop does it later.
    request->timer.release()->deleteLater();
  }
  pending_.erase(request->token);
  // Unloading also ends the signal handlers a focus script may have left connected in KWin.
  if (request->loaded)
    bus_.asyncCall(QDBusMessage::createMethodCall(kKWinService, "/Scripting",
                                                  "org.kde.kwin.Scripting", "unloadScript")
                   << QString::fromStdString(request->token));
  // The path is empty for a focus request refused for its handle; the removal then does nothing.
  QFile::remove(request->scriptPath);
  // Comes last, when the request has left pending_, so the callback can start a new request.
  request->answered(arguments, error);
}

}  // namespace orvik
