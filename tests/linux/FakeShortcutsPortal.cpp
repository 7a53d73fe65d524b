// A stand-in for the desktop's shortcuts portal on a private session bus. It accepts a session
// and a binding, prints each bound shortcut as "bound <id> <preferred trigger>", and then
// reports one press of every bound shortcut, as the desktop would when the user presses it.
// Each line "press" on its standard input reports one more press of each.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <cstdio>

#include <unistd.h>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

class Portal : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    QDBusConnection bus(connection);
    const QString member = message.member();
    if (member == QLatin1String("Get")) {
      bus.send(message.createReply(QVariant::fromValue(QDBusVariant(1u))));
      return true;
    }
    if (member == QLatin1String("CreateSession")) {
      QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(0));
      session_ = kPath + QStringLiteral("/session/test/") +
                 options.value("session_handle_token").toString();
      respond(bus, message, options.value("handle_token").toString(),
              {{"session_handle", session_}});
      return true;
    }
    if (member == QLatin1String("BindShortcuts")) {
      const QDBusArgument shortcuts = message.arguments().at(1).value<QDBusArgument>();
      QStringList ids;
      shortcuts.beginArray();
      while (!shortcuts.atEnd()) {
        QString id;
        QVariantMap properties;
        shortcuts.beginStructure();
        shortcuts >> id >> properties;
        shortcuts.endStructure();
        std::printf("bound %s %s\n", qPrintable(id),
                    qPrintable(properties.value("preferred_trigger").toString()));
        std::fflush(stdout);
        ids << id;
      }
      shortcuts.endArray();
      QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(3));
      respond(bus, message, options.value("handle_token").toString(), {});
      ids_ = ids;
      press(bus);
      return true;
    }
    bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
    return true;
  }

  // Reports a press of every bound shortcut.
  void press(QDBusConnection bus) const {
    for (const QString& id : ids_) {
      auto activated = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
      activated << QVariant::fromValue(QDBusObjectPath(session_)) << id << qulonglong(0)
                << QVariantMap();
      bus.send(activated);
    }
  }

 private:
  static void respond(QDBusConnection& bus, const QDBusMessage& call, const QString& token,
                      const QVariantMap& results) {
    QString sender = call.service().mid(1).replace('.', '_');
    QString request = kPath + QStringLiteral("/request/") + sender + '/' + token;
    bus.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    auto response = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    response << 0u << results;
    bus.send(response);
  }

  QString session_;
  QStringList ids_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Portal portal;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerVirtualObject(kPath, &portal) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "fake portal: could not take the portal's name\n");
    return 1;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char line[64];
    if (!std::fgets(line, sizeof line, stdin)) {
      input.setEnabled(false);
      return;
    }
    if (QByteArray(line).trimmed() == "press") portal.press(bus);
  });
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
