/*
 * Checks how DesktopAppearance chooses between dark and light from a portal's answers, and that a
 * change signal alters the choice. The order of setup matters: a callback run before the
 * application writes GNOME's setting, sets the environment variables and registers a global test
 * environment. That environment starts the bus, publishes its address and puts the fake portal on
 * it. Tests then steer the fake through a global pointer, setting its fields before they create a
 * DesktopAppearance.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "linux/DesktopAppearance.h"
#include "support/Eventually.h"
#include "support/QtTestMain.h"
#include "support/TempDir.h"

// The desktop portal's color-scheme, served by a stand-in portal on a private session bus that
// this program starts. GNOME's own setting says dark throughout, so every answer that reads
// light shows the portal was asked first.

namespace orvik {
namespace {

// The public slots become the D-Bus methods, under the interface name given in the class info.
// QDBusContext gives a slot access to the current call, so it can answer with an error.
class FakePortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // Unsigned because the variant sent on the bus takes its type from this field.
  uint colorScheme = 0;
  bool offersReadOne = true;
  bool knowsAppearance = true;

 public slots:
  QDBusVariant ReadOne(const QString& space, const QString& key) {
    // The error a caller gets for a method that does not exist, so the fake passes for a portal
    // that has only Read. NotFound below means instead that the method is there but the setting is
    // not.
    if (!offersReadOne) return fail(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    if (!knows(space, key)) return fail(QStringLiteral("org.freedesktop.portal.Error.NotFound"));
    return QDBusVariant(colorScheme);
  }
  QDBusVariant Read(const QString& space, const QString& key) {
    if (!knows(space, key)) return fail(QStringLiteral("org.freedesktop.portal.Error.NotFound"));
    // Read wraps the number twice, a variant inside a variant, while ReadOne wraps it once. A
    // caller that falls back to Read has one more layer to remove.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
  }

 private:
  bool knows(const QString& space, const QString& key) const {
    return knowsAppearance && space == QStringLiteral("org.freedesktop.appearance") &&
           key == QStringLiteral("color-scheme");
  }
  QDBusVariant fail(const QString& name) {
    // An explicit error reply also stops Qt from sending the slot's return value, so the empty
    // variant below never reaches the caller.
    sendErrorReply(name, QStringLiteral("not offered"));
    return {};
  }
};

// Valid only between the environment's SetUp and TearDown, which is when the tests run.
FakePortal* portal = nullptr;

TEST(PortalAppearance, ThePortalsAnswerComesBeforeGnomesSetting) {
  struct Case {
    const char* name;
    uint colorScheme;
    bool offersReadOne;
    bool knowsAppearance;
    bool dark;
  };
  // GNOME's dark shows through only in the last row, where both methods answer NotFound: scheme 0
  // alone would read light, yet dark is expected. In the fifth row ReadOne fails, so light can
  // come only from Read.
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
  // The fake is shared, and the table test leaves it without the appearance setting, so each field
  // is set again.
  portal->colorScheme = 0;
  portal->offersReadOne = true;
  portal->knowsAppearance = true;
  DesktopAppearance appearance;
  ASSERT_FALSE(appearance.isDark());

  auto changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                            QStringLiteral("org.freedesktop.portal.Settings"),
                                            QStringLiteral("SettingChanged"));
  // The fake's own colorScheme stays 0, so dark can come only from the value carried here; merely
  // asking the portal again would still give light. The inner QDBusVariant makes the third
  // argument a variant on the wire.
  changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
          << QVariant::fromValue(QDBusVariant(uint(1)));
  ASSERT_TRUE(QDBusConnection::sessionBus().send(changed));
  EXPECT_TRUE(testing::eventually([&] { return appearance.isDark(); }));
}

// A private session bus with the stand-in portal on it, for every case. The bus starts no
// services: only the stand-in may answer for the portal, never the machine's own.
class PortalOnPrivateBus : public ::testing::Environment {
 public:
  explicit PortalOnPrivateBus(testing::TempDir& home) : home_(home) {}

  void SetUp() override {
    std::filesystem::create_directories(home_.path() / "dbus-services");
    const auto config = home_.write(
        "bus.conf", "<busconfig><type>session</type><listen>unix:dir=" + home_.path().string() +
                        "</listen><auth>EXTERNAL</auth><servicedir>" +
                        (home_.path() / "dbus-services").string() +
                        "</servicedir><policy context=\"default\">"
                        "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                        "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    bus_ = std::make_unique<QProcess>();
    // Without forking, the daemon stays this QProcess's own child, so terminate() reaches it. It
    // prints its address on standard output, which is read below.
    bus_->start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--config-file=") + QString::fromStdString(config.string()),
                 QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus_->waitForStarted(30000) && bus_->waitForReadyRead(30000))
        << "could not start a private session bus";
    // Must come before the first sessionBus() call, which connects to the address found here and
    // is reused afterwards. Trimming drops the newline.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus_->readLine().trimmed().constData(), 1);

    fake_ = std::make_unique<FakePortal>();
    QDBusConnection connection = QDBusConnection::sessionBus();
    // The object is registered before the name, so whoever sees the name can already call it.
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                                          fake_.get(), QDBusConnection::ExportAllSlots) &&
                connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        << "could not stand in for the portal";
    portal = fake_.get();
  }

  void TearDown() override {
    portal = nullptr;
    // The fake goes before its bus is stopped. After a failed SetUp it may be null, and reset()
    // then does nothing.
    fake_.reset();
    if (bus_) {
      bus_->terminate();
      bus_->waitForFinished(5000);
    }
  }

 private:
  // Borrowed from the callback below, whose returned pointer must keep the folder alive as long as
  // this environment.
  testing::TempDir& home_;
  std::unique_ptr<QProcess> bus_;
  std::unique_ptr<FakePortal> fake_;
};

// GNOME's own setting says dark, in a home of the test's, before GLib reads the variables.
const testing::BeforeApplication gnomeSaysDark([](int, char**) {
  auto home = std::make_shared<testing::TempDir>();
  // The keyfile backend looks for this path under XDG_CONFIG_HOME, set below. The inner quotes
  // belong to the value, which is parsed as GVariant text.
  home->write("config/glib-2.0/settings/keyfile",
              "[org/gnome/desktop/interface]\ncolor-scheme='prefer-dark'\n");
  setenv("XDG_CONFIG_HOME", (home->path() / "config").c_str(), 1);
  setenv("XDG_DATA_DIRS", home->path().c_str(), 1);
  setenv("GSETTINGS_SCHEMA_DIR", ORVIK_TEST_SCHEMAS "/gnome", 1);
  setenv("GSETTINGS_BACKEND", "keyfile", 1);
  ::testing::AddGlobalTestEnvironment(new PortalOnPrivateBus(*home));
  return home;
});

}  // namespace
}  // namespace orvik

#include "PortalAppearanceTest.moc"
