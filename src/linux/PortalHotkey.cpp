#include "linux/PortalHotkey.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QKeySequence>

namespace orvik {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kShortcutId = QStringLiteral("togglePalette");
const QString kRegistryInterface = QStringLiteral("org.freedesktop.host.portal.Registry");
const QString kApplicationId = QStringLiteral("org.orvik.Orvik");
// Responses of the portal's requests.
constexpr uint kCancelled = 1;

struct PortalShortcut {
  QString id;
  QVariantMap properties;
};

}  // namespace
}  // namespace orvik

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
  qDBusRegisterMetaType<PortalShortcut>();
  qDBusRegisterMetaType<QList<PortalShortcut>>();
}

bool PortalHotkey::isOffered() {
  if (!bus_.isConnected()) return false;
  auto get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kInterface << QStringLiteral("version");
  QDBusMessage reply = bus_.call(get, QDBus::Block, 2000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  QVariant version = reply.arguments().first();
  if (version.canConvert<QDBusVariant>()) version = version.value<QDBusVariant>().variant();
  version_ = version.toUInt();
  return true;
}

void PortalHotkey::registerApplication() {
  // Unsandboxed applications have no id the portal can see unless they tell it theirs, before
  // any other portal call; portals older than the registry do without.
  if (registered_) return;
  registered_ = true;
  auto message = QDBusMessage::createMethodCall(kService, kPath, kRegistryInterface,
                                                QStringLiteral("Register"));
  message << kApplicationId << QVariantMap();
  QDBusMessage reply = bus_.call(message, QDBus::Block, 5000);
  if (reply.type() == QDBusMessage::ReplyMessage) {
    log_.info(LogCategory::app, "Registered as %{public}s with the desktop portal",
              {kApplicationId.toStdString()});
  } else {
    log_.debug(LogCategory::app, "The desktop portal has no application registry: %{public}s",
               {reply.errorMessage().toStdString()});
  }
}

QString PortalHotkey::portalTrigger(const QString& keys) {
  QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
  if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown) return {};
  QStringList parts;
  Qt::KeyboardModifiers modifiers = sequence[0].keyboardModifiers();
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

QString PortalHotkey::requestPath(const QString& token) const {
  QString sender = bus_.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

bool PortalHotkey::call(const QString& method, const QList<QVariant>& arguments,
                        const QString& token, const char* onResponse) {
  // Listen before asking: the answer may come before the call returns.
  bus_.connect(kService, requestPath(token), kRequestInterface, QStringLiteral("Response"), this,
               onResponse);
  auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  message.setArguments(arguments);
  QDBusMessage reply = bus_.call(message, QDBus::Block, 5000);
  if (reply.type() == QDBusMessage::ReplyMessage) return true;
  bus_.disconnect(kService, requestPath(token), kRequestInterface, QStringLiteral("Response"), this,
                  onResponse);
  refuse(reply.errorMessage());
  return false;
}

bool PortalHotkey::registerShortcut(const std::string& keys, std::function<void()> onKeyDown) {
  keys_ = QString::fromStdString(keys);
  onKeyDown_ = std::move(onKeyDown);
  registerApplication();
  if (!session_.isEmpty() && version_ >= 2) {
    // A session binds once; newer portals let the user change the binding in their own dialog.
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                  QStringLiteral("ConfigureShortcuts"));
    message << QVariant::fromValue(QDBusObjectPath(session_)) << QString() << QVariantMap();
    QDBusMessage reply = bus_.call(message, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage) {
      log_.info(LogCategory::app, "Asked the desktop to change the shortcut to %{public}s", {keys});
      return true;
    }
    refuse(reply.errorMessage());
    return false;
  }
  // Older portals bind once per session: a new choice needs a new session.
  if (!session_.isEmpty()) {
    auto handler = std::move(onKeyDown_);
    unregisterShortcut();
    onKeyDown_ = std::move(handler);
  }
  return createSession();
}

bool PortalHotkey::createSession() {
  QString token = QStringLiteral("orvik%1").arg(++nextToken_);
  QVariantMap options{
      {QStringLiteral("handle_token"), token},
      {QStringLiteral("session_handle_token"), QStringLiteral("orvik_session%1").arg(nextToken_)}};
  return call(QStringLiteral("CreateSession"), {options}, token,
              SLOT(onSessionCreated(uint, QVariantMap)));
}

void PortalHotkey::onSessionCreated(uint response, const QVariantMap& results) {
  if (response != 0) {
    refuse(QStringLiteral("the desktop declined to open a shortcut session"));
    return;
  }
  session_ = results.value(QStringLiteral("session_handle")).toString();
  bus_.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
               SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  bind();
}

void PortalHotkey::bind() {
  QString token = QStringLiteral("orvik%1").arg(++nextToken_);
  QVariantMap properties{{QStringLiteral("description"), QStringLiteral("Show or hide Orvik")}};
  QString trigger = portalTrigger(keys_);
  if (!trigger.isEmpty()) properties.insert(QStringLiteral("preferred_trigger"), trigger);
  QList<PortalShortcut> shortcuts{{kShortcutId, properties}};
  QVariantMap options{{QStringLiteral("handle_token"), token}};
  call(QStringLiteral("BindShortcuts"),
       {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString(),
        options},
       token, SLOT(onBound(uint, QVariantMap)));
}

void PortalHotkey::onBound(uint response, const QVariantMap& results) {
  if (response != 0) {
    refuse(response == kCancelled ? QStringLiteral("the request was cancelled")
                                  : QStringLiteral("the desktop did not bind it"));
    return;
  }
  // The desktop says how the shortcut is triggered now, which may differ from what was asked.
  QString trigger;
  const QDBusArgument shortcuts = results.value(QStringLiteral("shortcuts")).value<QDBusArgument>();
  if (shortcuts.currentType() == QDBusArgument::ArrayType) {
    QList<PortalShortcut> bound;
    shortcuts >> bound;
    for (auto& shortcut : bound)
      if (shortcut.id == kShortcutId)
        trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
  }
  log_.info(LogCategory::app, "The desktop bound the shortcut %{public}s%{public}s",
            {keys_.toStdString(),
             trigger.isEmpty() ? std::string() : " (" + trigger.toStdString() + ")"});
  if (onAnswer_) onAnswer_(true, {});
}

void PortalHotkey::onActivated(const QDBusObjectPath& session, const QString& shortcutId,
                               qulonglong, const QVariantMap& options) {
  if (session.path() != session_ || shortcutId != kShortcutId || !onKeyDown_) return;
  activationToken_ = options.value(QStringLiteral("activation_token")).toString().toStdString();
  auto handler = onKeyDown_;
  handler();
  activationToken_.clear();
}

void PortalHotkey::unregisterShortcut() {
  onKeyDown_ = nullptr;
  if (session_.isEmpty()) return;
  bus_.disconnect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
  bus_.call(QDBusMessage::createMethodCall(kService, session_,
                                           QStringLiteral("org.freedesktop.portal.Session"),
                                           QStringLiteral("Close")),
            QDBus::NoBlock);
  session_.clear();
}

void PortalHotkey::refuse(const QString& reason) {
  if (onAnswer_) onAnswer_(false, reason.toStdString());
  log_.error(LogCategory::app,
             "Could not register the shortcut %{public}s: %{public}s. Bind `orvik toggle` in your "
             "desktop's "
             "keyboard settings.",
             {keys_.toStdString(), reason.toStdString()});
}

}  // namespace orvik
