// A stand-in for the desktop's shortcuts portal on a private session bus. It prints each call
// it gets, one line each ("registered <app id>", "session", "bound <id> <preferred trigger>",
// "configure", "closed"), and after a binding reports one press of every bound shortcut with an
// activation token, as the desktop would when the user presses it.
//
//   fake_shortcuts_portal [--version N] [--no-registry] [--refuse]
//
// --version sets the interface version it reports (1 by default), --no-registry leaves out the
// application registry of older portals, --refuse cancels every binding as a user would.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTimer>
#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");

void say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

class Portal : public QDBusVirtualObject {
 public:
  uint version = 1;
  bool registry = true;
  bool refuse = false;

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    QDBusConnection bus(connection);
    const QString member = message.member();
    if (message.path() != kPath) {
      if (member == QLatin1String("Close")) {
        say(QStringLiteral("closed"));
        bus.send(message.createReply());
      }
      return true;
    }
    if (member == QLatin1String("Get")) {
      bus.send(message.createReply(QVariant::fromValue(QDBusVariant(version))));
      return true;
    }
    if (member == QLatin1String("Register") && message.interface() == kRegistry && registry) {
      say(QStringLiteral("registered ") + message.arguments().at(0).toString());
      bus.send(message.createReply());
      return true;
    }
    if (member == QLatin1String("CreateSession")) {
      QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(0));
      session_ = kPath + QStringLiteral("/session/test/") +
                 options.value("session_handle_token").toString();
      bus.registerVirtualObject(session_, this);
      say(QStringLiteral("session"));
      respond(bus, message, options.value("handle_token").toString(), 0,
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
        say(QStringLiteral("bound %1 %2")
                .arg(id, properties.value("preferred_trigger").toString()));
        ids << id;
      }
      shortcuts.endArray();
      QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(3));
      respond(bus, message, options.value("handle_token").toString(), refuse ? 1 : 0, {});
      if (refuse) return true;
      for (const QString& id : ids) {
        auto activated = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
        activated << QVariant::fromValue(QDBusObjectPath(session_)) << id << qulonglong(0)
                  << QVariantMap{
                         {"activation_token", QStringLiteral("portal-token-%1").arg(++presses_)}};
        bus.send(activated);
      }
      return true;
    }
    if (member == QLatin1String("ConfigureShortcuts") && version >= 2) {
      say(QStringLiteral("configure"));
      bus.send(message.createReply());
      return true;
    }
    bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
    return true;
  }

 private:
  static void respond(QDBusConnection& bus, const QDBusMessage& call, const QString& token,
                      uint response, const QVariantMap& results) {
    QString sender = call.service().mid(1).replace('.', '_');
    QString request = kPath + QStringLiteral("/request/") + sender + '/' + token;
    bus.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    auto signal = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << response << results;
    bus.send(signal);
  }

  QString session_;
  int presses_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Portal portal;
  const QStringList arguments = app.arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--version") && i + 1 < arguments.size())
      portal.version = arguments[++i].toUInt();
    else if (arguments[i] == QLatin1String("--no-registry"))
      portal.registry = false;
    else if (arguments[i] == QLatin1String("--refuse"))
      portal.refuse = true;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerVirtualObject(kPath, &portal) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "fake portal: could not take the portal's name\n");
    return 1;
  }
  say(QStringLiteral("ready"));
  return app.exec();
}
