#include "linux/KdeShortcutDaemon.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QKeySequence>
#include <QList>

namespace orvik {
namespace {

const QString kService = QStringLiteral("org.kde.kglobalaccel");
const QString kPath = QStringLiteral("/kglobalaccel");
const QString kInterface = QStringLiteral("org.kde.KGlobalAccel");

// The daemon names an action by its component's and its own ids, then their display names; left
// empty, the names the portal registered stay.
QStringList actionId(const QString& component, const QString& action) {
  return {component, action, QString(), QString()};
}

}  // namespace

KdeShortcutDaemon::KdeShortcutDaemon(QDBusConnection bus) : bus_(std::move(bus)) {}

bool KdeShortcutDaemon::setKeys(const QString& component, const QString& action,
                                const QString& keys) {
  const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
  if (sequence.isEmpty()) return false;
  auto set = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                            QStringLiteral("setForeignShortcut"));
  set << actionId(component, action) << QVariant::fromValue(QList<int>{sequence[0].toCombined()});
  if (bus_.call(set, QDBus::Block, 5000).type() != QDBusMessage::ReplyMessage) return false;

  // Read back in the same form: the keys as a list of key combinations.
  auto read =
      QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("shortcut"));
  read << actionId(component, action);
  QDBusMessage reply = bus_.call(read, QDBus::Block, 5000);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  const auto held = qdbus_cast<QList<int>>(reply.arguments().first());
  return !held.isEmpty() && held.first() == sequence[0].toCombined();
}

}  // namespace orvik
