#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QObject>
#include <QProcess>
#include <cstdlib>
#include <filesystem>

#include "linux/DesktopAppearance.h"
#include "support/TempDir.h"

// The desktop portal's color-scheme, served by a stand-in portal on a private session bus that
// this program starts. GNOME's own setting says dark throughout, so every answer that reads
// light shows the portal was asked first.

namespace orvik {
namespace {

class FakePortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  uint colorScheme = 0;
  bool offersReadOne = true;
  bool knowsAppearance = true;

 public slots:
  QDBusVariant ReadOne(const QString& space, const QString& key) {
    if (!offersReadOne) return fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    if (!knows(space, key)) return fail(QStringLiteral("org.freedesktop.portal.Error.NotFound"));
    return QDBusVariant(colorScheme);
  }
  QDBusVariant Read(const QString& space, const QString& key) {
    if (!knows(space, key)) return fail(QStringLiteral("org.freedesktop.portal.Error.NotFound"));
    return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
  }

 private:
  bool knows(const QString& space, const QString& key) const {
    return knowsAppearance && space == QStringLiteral("org.freedesktop.appearance") &&
           key == QStringLiteral("color-scheme");
  }
  QDBusVariant fail(const QString& name) {
    sendErrorReply(name, QStringLiteral("not offered"));
    return {};
  }
};

FakePortal* portal = nullptr;

TEST(PortalAppearance, ThePortalsAnswerComesBeforeGnomesSetting) {
  struct Case {
    const char* name;
    uint colorScheme;
    bool offersReadOne;
    bool knowsAppearance;
    bool dark;
  };
  const Case cases[] = {
      {"prefers dark", 1, true, true, true},
      {"no preference", 0, true, true, false},
      {"prefers light", 2, true, true, false},
      {"an older portal without ReadOne", 1, false, true, true},
      {"an older portal, light", 0, false, true, false},
      {"a portal without the appearance setting", 0, true, false, true},
  };
  for (const auto& c : cases) {
    portal->colorScheme = c.colorScheme;
    portal->offersReadOne = c.offersReadOne;
    portal->knowsAppearance = c.knowsAppearance;
    DesktopAppearance appearance;
    EXPECT_EQ(appearance.isDark(), c.dark) << c.name;
  }
}

TEST(PortalAppearance, FollowsThePortalsChangeSignal) {
  portal->colorScheme = 0;
  portal->offersReadOne = true;
  portal->knowsAppearance = true;
  DesktopAppearance appearance;
  ASSERT_FALSE(appearance.isDark());

  auto changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                            QStringLiteral("org.freedesktop.portal.Settings"),
                                            QStringLiteral("SettingChanged"));
  changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
          << QVariant::fromValue(QDBusVariant(uint(1)));
  ASSERT_TRUE(QDBusConnection::sessionBus().send(changed));
  QElapsedTimer timer;
  timer.start();
  while (!appearance.isDark() && timer.elapsed() < 30000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_TRUE(appearance.isDark());
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  orvik::testing::TempDir home;
  home.write("config/glib-2.0/settings/keyfile",
             "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n");
  setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
  setenv("XDG_DATA_DIRS", home.path().c_str(), 1);
  setenv("GSETTINGS_SCHEMA_DIR", ORVIK_TEST_SCHEMAS "/gnome", 1);
  setenv("GSETTINGS_BACKEND", "keyfile", 1);

  QCoreApplication app(argc, argv);
  QProcess bus;
  bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                            QStringLiteral("--print-address=1")});
  if (!bus.waitForStarted(30000) || !bus.waitForReadyRead(30000)) {
    std::fprintf(stderr, "could not start a private session bus\n");
    return 1;
  }
  QByteArray address = bus.readLine().trimmed();
  setenv("DBUS_SESSION_BUS_ADDRESS", address.constData(), 1);

  int result = 1;
  {
    orvik::FakePortal fake;
    orvik::portal = &fake;
    QDBusConnection connection = QDBusConnection::sessionBus();
    if (!connection.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &fake,
                                   QDBusConnection::ExportAllSlots) ||
        !connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
      std::fprintf(stderr, "could not stand in for the portal\n");
    } else {
      ::testing::InitGoogleTest(&argc, argv);
      result = RUN_ALL_TESTS();
    }
  }
  bus.terminate();
  bus.waitForFinished(5000);
  return result;
}

#include "PortalAppearanceTest.moc"
