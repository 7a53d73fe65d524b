/*
 * Asks the desktop portal over D-Bus for one global shortcut and runs a callback when it is
 * pressed. A registration closes the old session and sends a request whose Response signal arrives
 * later; the response handler then uses the remembered step to send the next request or to report
 * an outcome. At most one request is awaited at a time, known by its object path, so late answers
 * to older ones fall away. Presses arrive as a separate signal, matched by session and shortcut
 * id. The method calls themselves block, each with a time limit, while the answers need a running
 * event loop.
 */
#include "linux/PortalHotkey.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QKeySequence>
#include <utility>

namespace orvik {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kRegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");
const QString kApplicationId = QStringLiteral("org.orvik.Orvik");
// Responses of the portal's requests.
constexpr uint kCancelled = 1;

// One entry of the portal's shortcut lists, on the wire a structure of a string and a
// string-to-variant map. The two streaming operators must keep this field order.
struct PortalShortcut {
  QString id;
  QVariantMap properties;
};

}  // namespace
}  // namespace orvik

// The macro has to stand at global scope and before the first use of the type in a QVariant, which
// is why the namespace is closed around it.
Q_DECLARE_METATYPE(orvik::PortalShortcut)

namespace orvik {
namespace {

QDBusArgument& operator<<(QDBusArgument& out, const PortalShortcut& shortcut) {
  out.beginStructure();
  out << shortcut.id << shortcut.properties;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, PortalShortcut& shortcut) {
  in.beginStructure();
  in >> shortcut.id >> shortcut.properties;
  in.endStructure();
  return in;
}

}  // namespace

PortalHotkey::PortalHotkey(Log& log, QDBusConnection bus, QObject* parent)
    : QObject(parent), log_(log), bus_(std::move(bus)) {
  // Both the entry and its list must be registered before a message carries them, or Qt cannot
  // marshal the list.
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
}

// Reads the interface's version property and takes any non-empty reply as a yes. It blocks for up
// to two seconds; an error or a timeout counts as not offered.
bool PortalHotkey::isOffered() {
  if (!bus_.isConnected()) return false;
  auto get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kInterface << QStringLiteral("version");
  QDBusMessage reply = bus_.call(get, QDBus::Block, 2000);
  // Every version offers what Orvik asks; only the interface's presence matters.
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

void PortalHotkey::registerApplication() {
  // Unsandboxed applications have no id the portal can see unless they tell it theirs, before
  // any other portal call; portals older than the registry do without.
  if (registered_) return;
  // Set before the call, so a portal without a registry is asked once and not again at each new
  // choice of keys.
  registered_ = true;
  auto message = QDBusMessage::createMethodCall(kService, kPath, kRegistryInterface,
                                                QStringLiteral("Register"));
  message << kApplicationId << QVariantMap();
  QDBusMessage reply = bus_.call(message, QDBus::Block, 5000);
  if (reply.type() == QDBusMessage::ReplyMessage) {
    log_.info(LogCategory::app, "Registered as {} with the desktop portal",
              kApplicationId.toStdString());
  } else {
    log_.debug(LogCategory::app, "The desktop portal has no application registry: {}",
               reply.errorMessage().toStdString());
  }
}

QString PortalHotkey::portalTrigger(const QString& keys) {
  QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
  // The portal notation holds a single key press, so a sequence such as "Ctrl+K, Ctrl+C", an empty
  // text or an unknown key gives an empty trigger.
  if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) return {};
  QStringList parts;
  Qt::KeyboardModifiers modifiers = sequence[0].keyboardModifiers();
  // Modifiers come out in this fixed order however they were written: "Shift+Ctrl+F5" becomes
  // "CTRL+SHIFT+F5", and "Meta+Space" becomes "LOGO+space".
  if (modifiers & Qt::ControlModifier) parts << QStringLiteral("CTRL");
  if (modifiers & Qt::AltModifier) parts << QStringLiteral("ALT");
  if (modifiers & Qt::ShiftModifier) parts << QStringLiteral("SHIFT");
  if (modifiers & Qt::MetaModifier) parts << QStringLiteral("LOGO");
  QString key = QKeySequence(sequence[0].key()).toString(QKeySequence::PortableText);
  // Key names follow the keyboard's symbol names: "space", "k", but "F5" and "Return".
  if (key.size() == 1 || key == QLatin1String("Space")) key = key.toLower();
  parts << key;
  return parts.join(QLatin1Char('+'));
}

// Works out the path on which the portal will answer, from the bus name without its colon and with
// dots as underscores: ":1.42" with token "orvik3" ends in "1_42/orvik3". It must match the
// portal's own rule, or the Response is never heard.
QString PortalHotkey::requestPath(const QString& token) const {
  QString sender = bus_.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

// Builds the one-entry list used both when creating the session and when binding. Without a
// proposed or translatable trigger the entry still goes out, just with no preferred keys.
QVariant PortalHotkey::shortcutList() const {
  QVariantMap properties{{QStringLiteral("description"), QStringLiteral("Show or hide Orvik")}};
  QString trigger = proposesKeys_ ? portalTrigger(keys_) : QString();
  if (!trigger.isEmpty()) properties.insert(QStringLiteral("preferred_trigger"), trigger);
  return QVariant::fromValue(QList<PortalShortcut>{{kShortcutId, properties}});
}

// Sends one portal request and remembers what its Response will mean. True says only that the
// portal took the call; the result comes through onResponse. On failure it has already reported
// the refusal, so callers need not.
bool PortalHotkey::request(Step step, const QString& method, QList<QVariant> arguments,
                           QVariantMap options) {
  // The counter gives each request its own token and so its own path, which is what tells a late
  // answer from the current one.
  const QString token = QStringLiteral("orvik%1").arg(++nextToken_);
  options.insert(QStringLiteral("handle_token"), token);
  arguments.append(options);
  // Listen before asking: the answer may come before the call returns. Only the newest request
  // is followed; the answer to one made before a new choice is ignored.
  pendingRequest_ = requestPath(token);
  step_ = step;
  bus_.connect(kService, pendingRequest_, kRequestInterface, QStringLiteral("Response"), this,
               SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
  auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  message.setArguments(arguments);
  QDBusMessage reply = bus_.call(message, QDBus::Block, 5000);
  if (reply.type() == QDBusMessage::ReplyMessage) return true;
  // No Response will follow a failed call, so the subscription and the awaited step are undone
  // before the refusal is reported.
  bus_.disconnect(kService, pendingRequest_, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
  pendingRequest_.clear();
  step_ = Step::none;
  refuse(reply.errorMessage());
  return false;
}

bool PortalHotkey::registerShortcut(const std::string& keys, std::function<void()> onKeyDown) {
  keys_ = QString::fromStdString(keys);
  onKeyDown_ = std::move(onKeyDown);
  registerApplication();
  // A session binds its shortcuts when it is made, so new keys need a new session.
  closeSession();
  // Makes the first press under the new keys be reported as a confirmation again.
  confirmed_ = false;
  return request(Step::createSession, QStringLiteral("CreateSession"), {},
                 {{QStringLiteral("session_handle_token"), kSessionToken},
                  {QStringLiteral("shortcuts"), shortcutList()}});
}

void PortalHotkey::onResponse(uint response, const QVariantMap& results,
                              const QDBusMessage& message) {
  // Each request answers once, on its own path.
  const QString path = message.path();
  bus_.disconnect(kService, path, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
  if (path != pendingRequest_) return;
  pendingRequest_.clear();
  // The step is cleared before it is acted on, because the requests below set the next one.
  const Step step = std::exchange(step_, Step::none);

  if (step == Step::createSession) {
    if (response != 0) {
      refuse(QStringLiteral("the desktop declined to open a shortcut session"));
      return;
    }
    session_ = results.value(QStringLiteral("session_handle")).toString();
    // Subscribed before the shortcut is looked up, so presses are heard whatever the listing
    // answers say.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                 SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    request(Step::list, QStringLiteral("ListShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(session_))}, {});
    return;
  }
  if (response != 0) {
    refuse(response == kCancelled ? QStringLiteral("the request was cancelled")
                                  : QStringLiteral("the desktop did not bind it"));
    return;
  }
  // The desktop says how the shortcut is triggered now, which may differ from what was asked.
  QString trigger;
  bool listed = false;
  const QDBusArgument shortcuts = results.value(QStringLiteral("shortcuts")).value<QDBusArgument>();
  // A missing or differently typed entry is treated like an empty list.
  if (shortcuts.currentType() == QDBusArgument::ArrayType) {
    QList<PortalShortcut> answered;
    shortcuts >> answered;
    for (auto& shortcut : answered) {
      if (shortcut.id != kShortcutId) continue;
      listed = true;
      trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
    }
  }
  // An entry with a blank trigger is no better than none: the keys would do nothing, so the next
  // step is tried.
  if (listed && !trigger.trimmed().isEmpty()) {
    log_.info(LogCategory::app, "The desktop lists the shortcut {} with the keys {}",
              keys_.toStdString(), trigger.toStdString());
    answer(Answer::Outcome::bound, trigger.toStdString());
    return;
  }
  // Each step that finds no keys moves one further, so the chain ends: an empty first list leads
  // to a binding, an empty binding answer to a second list, and an empty second list to the
  // unassigned outcome.
  switch (step) {
    case Step::list:
      request(Step::bind, QStringLiteral("BindShortcuts"),
              {QVariant::fromValue(QDBusObjectPath(session_)), shortcutList(), QString()}, {});
      return;
    case Step::bind:
      // Some desktops answer a binding with an empty list although they bound it.
      request(Step::listAfterBind, QStringLiteral("ListShortcuts"),
              {QVariant::fromValue(QDBusObjectPath(session_))}, {});
      return;
    default:
      log_.error(LogCategory::app,
                 "The desktop did not bind the shortcut {}: it lists no keys for it. "
                 "Assign them in your desktop's shortcut settings, under Orvik.",
                 keys_.toStdString());
      answer(Answer::Outcome::unassigned);
      return;
  }
}

void PortalHotkey::onActivated(const QDBusObjectPath& session, const QString& shortcutId,
                               qulonglong, const QVariantMap& options) {
  // The signal comes from the portal's common path, so the session and id must both match; a
  // cleared callback also means the press is ignored.
  if (session.path() != session_ || shortcutId != kShortcutId || !onKeyDown_) return;
  if (!confirmed_) {
    confirmed_ = true;
    log_.info(LogCategory::app, "The shortcut {} works: the desktop sent its first press",
              keys_.toStdString());
    answer(Answer::Outcome::confirmed);
  }
  // The token is held only while the handler runs, so it must be read from inside the callback.
  activationToken_ = options.value(QStringLiteral("activation_token")).toString().toStdString();
  // Runs a copy, since the callback may register or unregister the shortcut and so replace the
  // stored function while it is executing.
  auto handler = onKeyDown_;
  handler();
  activationToken_.clear();
}

void PortalHotkey::closeSession() {
  // Cleared even when no session exists yet, so that an answer still on its way is ignored.
  pendingRequest_.clear();
  step_ = Step::none;
  if (session_.isEmpty()) return;
  bus_.disconnect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  // Waits for the close, so that a new session under the same token does not meet the old one.
  bus_.call(QDBusMessage::createMethodCall(kService, session_,
                                           QStringLiteral("org.freedesktop.portal.Session"),
                                           QStringLiteral("Close")),
            QDBus::Block, 5000);
  session_.clear();
}

void PortalHotkey::unregisterShortcut() {
  // Dropped before the blocking close, so a press delivered afterwards finds nothing to run.
  onKeyDown_ = nullptr;
  closeSession();
}

// Passes an outcome to the listener; with none set, the outcome is dropped.
void PortalHotkey::answer(Answer::Outcome outcome, std::string trigger, std::string reason) {
  if (onAnswer_) onAnswer_(Answer{outcome, std::move(trigger), std::move(reason)});
}

// Logs the failure with a way round it for the user and reports it as refused. It can run inside
// registerShortcut, before that returns false, so the listener must be ready for it.
void PortalHotkey::refuse(const QString& reason) {
  log_.error(LogCategory::app,
             "Could not register the shortcut {}: {}. Bind `orvik toggle` in your "
             "desktop's keyboard settings.",
             keys_.toStdString(), reason.toStdString());
  answer(Answer::Outcome::refused, {}, reason.toStdString());
}

}  // namespace orvik
