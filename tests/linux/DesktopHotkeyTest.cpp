#include "linux/DesktopHotkey.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <memory>

#include <gtest/gtest.h>

#include "linux/PortalHotkey.h"
#include "support/RecordingLog.h"

namespace orvik {
namespace {

// Runs on a private session bus (dbus-run-session) that has no portal until a test starts one.
struct DesktopHotkeyTest : ::testing::Test {
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "desktop_hotkey_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
  }

  testing::RecordingLog log;
  int count = 0;
};

TEST_F(DesktopHotkeyTest, WithoutAnyWayTheUserIsToldOnceToBindTheCommand) {
  auto nowhere =
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nowhere");
  struct Case {
    const char* name;
    DesktopHotkey::Session session;
    QDBusConnection bus;
  };
  const Case cases[] = {
      {"wayland without a portal", DesktopHotkey::Session::wayland, QDBusConnection::sessionBus()},
      {"wayland without a session bus", DesktopHotkey::Session::wayland, nowhere},
      {"no graphical session", DesktopHotkey::Session::none, QDBusConnection::sessionBus()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    DesktopHotkey hotkey(log, c.session, c.bus);
    EXPECT_FALSE(hotkey.registerShortcut("Alt+Space", [this] { ++count; }));
    EXPECT_FALSE(hotkey.registerShortcut("Ctrl+Alt+K", [this] { ++count; }));
    hotkey.unregisterShortcut();
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("Bind `orvik toggle` to Alt+Space"), std::string::npos)
        << log.entries()[0].message;
  }
}

TEST_F(DesktopHotkeyTest, PortalTriggerNotation) {
  const std::pair<const char*, const char*> cases[] = {
      {"Alt+Space", "ALT+space"},
      {"Ctrl+Alt+K", "CTRL+ALT+k"},
      {"Meta+Shift+F5", "SHIFT+LOGO+F5"},
      {"Ctrl+Return", "CTRL+Return"},
      {"Alt+Nonsense", ""},
  };
  for (auto& [keys, trigger] : cases)
    EXPECT_EQ(PortalHotkey::portalTrigger(keys), trigger) << keys;
}

TEST_F(DesktopHotkeyTest, PortalBindsTheShortcutAndDeliversItsPresses) {
  QProcess portal;
  portal.start(FAKE_PORTAL, {});
  ASSERT_TRUE(portal.waitForReadyRead(30000)) << portal.readAllStandardError().toStdString();
  ASSERT_EQ(portal.readLine().trimmed(), "ready");

  DesktopHotkey hotkey(log, DesktopHotkey::Session::wayland);
  int phase = 0;
  int calls[2] = {0, 0};
  ASSERT_TRUE(hotkey.registerShortcut("Alt+Space", [&] { ++calls[phase]; }));
  auto awaitCall = [&] {
    QElapsedTimer timer;
    timer.start();
    while (calls[phase] == 0 && timer.elapsed() < 30000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return calls[phase] > 0;
  };
  ASSERT_TRUE(awaitCall()) << "the portal's press never arrived";
  // A second press, reported after the first, shows that the first gave one call only.
  phase = 1;
  portal.write("press\n");
  ASSERT_TRUE(awaitCall()) << "the second press never arrived";
  EXPECT_EQ(calls[0], 1);
  EXPECT_EQ(portal.readLine().trimmed(), "bound togglePalette ALT+space");
  EXPECT_TRUE(log.entries().empty()) << log.entries()[0].message;
  hotkey.unregisterShortcut();
  portal.kill();
  portal.waitForFinished();
}

}  // namespace
}  // namespace orvik
