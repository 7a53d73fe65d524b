// A stand-in for the desktop's shortcuts portal on a private session bus, for what the desktops
// installed here cannot show: the frontends after 1.16.0 and the desktops that run on them, and
// their errors. Plasma 5.27 behind the 1.16.0 frontend, which Debian ships, is tested on the real
// KWin instead (tests/e2e/kde).
//
// It prints each call it gets, one line each ("registered <app id>", "session <token>",
// "listed", "bound <id> <preferred trigger>", "closed"), and after every answer that lists a
// shortcut with keys it reports one press of it with an activation token, as the desktop would
// when the user presses it.
//
//   fake_shortcuts_portal [--version N] [--no-registry] [--plays DESKTOP]
//
// --version sets the interface version it reports (1 by default); --no-registry leaves out the
// application registry that frontends before 1.19.3 lack. --plays picks what BindShortcuts does,
// as read from each desktop's sources:
//   plasma-6      binds the preferred trigger and answers with it (the default; Plasma 6.0-6.3)
//   plasma-6.4    binds it but answers with an empty list (Plasma 6.4.0-6.4.3)
//   hyprland      lists the shortcut without keys: the user binds it in hyprland.conf
//   kept          keys stored before in the desktop's settings: listed at once with Alt+Space,
//                 whatever is asked (Plasma 6 and GNOME 48 keep a shortcut they stored)
//   cancel        the user cancels the desktop's dialog
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRegistry = QStringLiteral("org.freedesktop.host.portal.Registry");

struct Shortcut {
  QString id;
  QVariantMap properties;
};

}  // namespace

Q_DECLARE_METATYPE(Shortcut)

namespace {

QDBusArgument& operator<<(QDBusArgument& out, const Shortcut& shortcut) {
  out.beginStructure();
  out << shortcut.id << shortcut.properties;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, Shortcut& shortcut) {
  in.beginStructure();
  in >> shortcut.id >> shortcut.properties;
  in.endStructure();
  return in;
}

void say(const QString& line) {
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

class Portal : public QDBusVirtualObject {
 public:
  uint version = 1;
  bool registry = true;
  QString plays = QStringLiteral("plasma-6");

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    QDBusConnection bus(connection);
    const QString member = message.member();
    if (message.path() != kPath) {
      if (member == QLatin1String("Close")) {
        say(QStringLiteral("closed"));
        bus.unregisterObject(session_);
        session_.clear();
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
      // Frontends after 1.16.0 pass no shortcuts on to the desktop, so none are bound here.
      QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(0));
      const QString token = options.value("session_handle_token").toString();
      if (!session_.isEmpty()) {
        bus.send(message.createErrorReply(QDBusError::Failed, "a session with that token exists"));
        return true;
      }
      session_ = kPath + QStringLiteral("/session/test/") + token;
      bus.registerVirtualObject(session_, this);
      say(QStringLiteral("session ") + token);
      respond(bus, message, options.value("handle_token").toString(), 0,
              {{"session_handle", session_}});
      return true;
    }
    if (member == QLatin1String("ListShortcuts")) {
      say(QStringLiteral("listed"));
      QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(1));
      listAndPress(bus, message, options.value("handle_token").toString());
      return true;
    }
    if (member == QLatin1String("BindShortcuts")) {
      QList<Shortcut> asked = qdbus_cast<QList<Shortcut>>(message.arguments().at(1));
      QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(3));
      const QString token = options.value("handle_token").toString();
      for (const Shortcut& shortcut : asked)
        say(QStringLiteral("bound %1 %2")
                .arg(shortcut.id, shortcut.properties.value("preferred_trigger").toString()));
      if (plays == QLatin1String("cancel")) {
        respond(bus, message, token, 1, {});
        return true;
      }
      for (const Shortcut& shortcut : asked) {
        QString trigger = plays == QLatin1String("hyprland")
                              ? QString()
                              : shortcut.properties.value("preferred_trigger").toString();
        bound_.insert(shortcut.id, trigger);
      }
      if (plays == QLatin1String("plasma-6.4"))
        respond(bus, message, token, 0, {{"shortcuts", QVariant::fromValue(QList<Shortcut>())}});
      else
        listAndPress(bus, message, token);
      return true;
    }
    bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
    return true;
  }

 private:
  // Answers with the bound shortcuts and their keys, then presses those that have keys.
  void listAndPress(QDBusConnection& bus, const QDBusMessage& call, const QString& token) {
    if (plays == QLatin1String("kept")) bound_.insert("togglePalette", "ALT+space");
    QList<Shortcut> listed;
    for (auto it = bound_.begin(); it != bound_.end(); ++it)
      listed.append({it.key(), {{"trigger_description", it.value()}}});
    respond(bus, call, token, 0, {{"shortcuts", QVariant::fromValue(listed)}});
    for (const Shortcut& shortcut : listed) {
      if (shortcut.properties.value("trigger_description").toString().isEmpty()) continue;
      auto activated = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
      activated << QVariant::fromValue(QDBusObjectPath(session_)) << shortcut.id << qulonglong(0)
                << QVariantMap{
                       {"activation_token", QStringLiteral("portal-token-%1").arg(++presses_)}};
      bus.send(activated);
    }
  }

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
  QMap<QString, QString> bound_;
  int presses_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qDBusRegisterMetaType<Shortcut>();
  qDBusRegisterMetaType<QList<Shortcut>>();
  Portal portal;
  const QStringList arguments = app.arguments();
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--version") && i + 1 < arguments.size())
      portal.version = arguments[++i].toUInt();
    else if (arguments[i] == QLatin1String("--no-registry"))
      portal.registry = false;
    else if (arguments[i] == QLatin1String("--plays") && i + 1 < arguments.size())
      portal.plays = arguments[++i];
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
