/*
 * Drives DesktopHotkey and ShortcutNotice over real D-Bus traffic, with a separate portal process
 * or an in-process notification server playing the desktop. In the portal tests the outcome
 * arrives after registerShortcut has returned, so they wait with eventually and then compare the
 * calls the portal printed, the status the hotkey settled on and the log. The portal has to own
 * its bus name before a hotkey registers, and has to be gone before the next one starts. The tests
 * without a portal check what the user is told instead.
 */
#include "linux/DesktopHotkey.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <memory>

#include <gtest/gtest.h>

#include "linux/PortalHotkey.h"
#include "linux/ShortcutNotice.h"
#include "support/Eventually.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingLog.h"

namespace orvik {
namespace {

// Runs on a private session bus (dbus-run-session) that has no portal until a test starts one.
struct DesktopHotkeyTest : ::testing::Test {
  // True once something was logged at error level, whatever its text. The refusal test waits on
  // it; the first portal test expects it to stay false.
  bool hasError() const {
    for (auto& entry : log.entries())
      if (entry.level == LogLevel::error) return true;
    return false;
  }

  // As a fixture member it outlives the hotkeys and notices that the test bodies build on it.
  testing::RecordingLog log;
  // Raised by callbacks that capture the fixture; the refusal test expects it to stay 0.
  int count = 0;
};

TEST_F(DesktopHotkeyTest, WithoutAnyWayTheUserIsToldOnceToBindTheCommand) {
  // A socket path that does not exist gives a connection object that is not connected, so the
  // second case runs without a bus at all.
  auto nowhere =
      QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "nowhere");
  struct Case {
    const char* name;
    DesktopHotkey::Session session;
    QDBusConnection bus;
  };
  const Case cases[] = {
      {"no graphical session", DesktopHotkey::Session::none, QDBusConnection::sessionBus()},
      {"no graphical session, no session bus", DesktopHotkey::Session::none, nowhere},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share the fixture's log, and the size check below counts one case's entries.
    log.clear();
    DesktopHotkey hotkey(log, c.session, c.bus, DesktopKind::otherWayland);
    EXPECT_FALSE(hotkey.registerShortcut("Alt+Space", [this] { ++count; }));
    // A second failure with other keys adds no entry: the one message names Alt+Space, the keys
    // that failed first. A new hotkey tells the user again, as the second case shows.
    EXPECT_FALSE(hotkey.registerShortcut("Ctrl+Alt+K", [this] { ++count; }));
    hotkey.unregisterShortcut();
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find("Bind `orvik toggle` to Alt+Space"), std::string::npos)
        << log.entries()[0].message;
  }
}

TEST_F(DesktopHotkeyTest, PortalTriggerNotation) {
  // Modifiers come out in a fixed order, not the order typed: Meta+Shift+F5 gives SHIFT+LOGO+F5.
  // Letters and Space become lower case while F5 and Return keep theirs, and an unknown key gives
  // an empty trigger instead of a partial one.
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

// Starts the stand-in portal on this test's private bus; stopped when the test ends.
struct FakePortal {
  explicit FakePortal(const QStringList& arguments = {}) {
    process.start(FAKE_PORTAL, arguments);
    // The portal prints "ready" after it has taken its object path and bus name, so started also
    // means that calls to it will be answered. Reading the line here keeps it out of what calls()
    // returns.
    started = process.waitForReadyRead(30000) && process.readLine().trimmed() == "ready";
  }
  ~FakePortal() {
    process.kill();
    // Waits for the process to end, because a portal started by the next case exits with an error
    // if the name is still taken.
    process.waitForFinished();
  }
  // The calls the portal reported, once `count` have come or the deadline passed.
  QStringList calls(int count) {
    // The count is a total since the portal started, as lines keeps what earlier calls read. The
    // result of the wait is ignored: after a timeout the shorter list goes back, and the caller's
    // comparison shows which call is missing.
    testing::eventually([&] {
      while (process.canReadLine())
        lines << QString::fromUtf8(process.readLine().trimmed());
      return lines.size() >= count;
    });
    return lines;
  }
  QProcess process;
  bool started = false;
  QStringList lines;
};

using testing::eventually;

TEST_F(DesktopHotkeyTest, PortalRegistersBindsAndDeliversPressesWithTheirToken) {
  FakePortal portal;
  ASSERT_TRUE(portal.started) << portal.process.readAllStandardError().toStdString();

  DesktopHotkey hotkey(log, DesktopHotkey::Session::wayland, QDBusConnection::sessionBus(),
                       DesktopKind::kde);
  std::vector<std::string> tokens;
  // The token is read inside the callback because it lasts only as long as the press is being
  // handled; after the callback it is expected to be empty.
  ASSERT_TRUE(
      hotkey.registerShortcut("Alt+Space", [&] { tokens.push_back(hotkey.activationToken()); }));
  // True means that the request is under way, not that the desktop agreed; the state stays pending
  // until the portal answers.
  EXPECT_EQ(hotkey.status().state, ShortcutState::pending);
  ASSERT_TRUE(eventually([&] { return !tokens.empty(); }));
  // The first list is empty, since nothing is bound yet, so a bind follows. Its answer carries
  // keys, which makes the portal send one press, numbered 1 in the token.
  EXPECT_EQ(portal.calls(4), (QStringList{"registered org.orvik.Orvik", "session Orvik", "listed",
                                          "bound togglePalette ALT+space"}));
  EXPECT_EQ(tokens, (std::vector<std::string>{"portal-token-1"}));
  EXPECT_TRUE(hotkey.activationToken().empty());
  EXPECT_EQ(hotkey.status().route, ShortcutRoute::portal);
  EXPECT_EQ(hotkey.status().state, ShortcutState::active);
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::info,
                           "The shortcut Alt+Space works: the desktop sent its first press"));
  EXPECT_FALSE(hasError()) << log.messages().back();
}

// Only a list that names the shortcut with keys counts as bound; what each desktop answers is
// played by the stand-in (see FakeShortcutsPortal.cpp).
TEST_F(DesktopHotkeyTest, EachDesktopsAnswerIsBelievedOnlyAsFarAsItGoes) {
  struct Case {
    const char* plays;
    DesktopKind desktop;
    // Also gives the number of calls to wait for, so a flow that stops early fails after the
    // deadline.
    QStringList calls;
    ShortcutState state;
    // Empty where the desktop shows no keys or the very keys asked for;
    // ANewChoiceMakesANewSessionAndShowsTheKeysTheDesktopKept covers a trigger that differs.
    std::string trigger;
    bool pressed;
  };
  // An answer to the bind without usable keys leads to a second list. For plasma-6.4 that list has
  // ALT+space, so the shortcut is active and gets a press; for hyprland it still has no keys, so
  // it is unassigned. A cancelled bind ends the flow with no second list.
  const Case cases[] = {
      {"plasma-6.4",
       DesktopKind::kde,
       {"registered org.orvik.Orvik", "session Orvik", "listed", "bound togglePalette ALT+space",
        "listed"},
       ShortcutState::active,
       "",
       true},
      {"hyprland",
       DesktopKind::hyprland,
       {"registered org.orvik.Orvik", "session Orvik", "listed", "bound togglePalette ALT+space",
        "listed"},
       ShortcutState::unassigned,
       "",
       false},
      {"cancel",
       DesktopKind::otherWayland,
       {"registered org.orvik.Orvik", "session Orvik", "listed", "bound togglePalette ALT+space"},
       ShortcutState::refused,
       "",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plays);
    log.clear();
    FakePortal portal({"--plays", c.plays});
    ASSERT_TRUE(portal.started);
    DesktopHotkey hotkey(log, DesktopHotkey::Session::wayland, QDBusConnection::sessionBus(),
                         c.desktop);
    int presses = 0;
    hotkey.registerShortcut("Alt+Space", [&] { ++presses; });
    ASSERT_TRUE(eventually([&] { return hotkey.status().state != ShortcutState::pending; }));
    EXPECT_EQ(portal.calls(c.calls.size()), c.calls);
    if (c.pressed) {
      // The press is a signal sent after the list that made the state active, so it needs a wait
      // of its own.
      EXPECT_TRUE(eventually([&] { return presses == 1; }));
    }
    EXPECT_EQ(hotkey.status().state, c.state);
    EXPECT_EQ(hotkey.status().trigger, c.trigger);
    EXPECT_EQ(log.contains(LogCategory::app, LogLevel::info,
                           "The shortcut Alt+Space works: the desktop sent its first press"),
              c.pressed);
  }
}

TEST_F(DesktopHotkeyTest, ANewChoiceMakesANewSessionAndShowsTheKeysTheDesktopKept) {
  // Without the registry the Register call gets an error reply and prints nothing, yet the flow
  // goes on; the expected calls therefore start with the session.
  FakePortal portal({"--no-registry"});
  ASSERT_TRUE(portal.started);
  DesktopHotkey hotkey(log, DesktopHotkey::Session::wayland, QDBusConnection::sessionBus(),
                       DesktopKind::kde);
  int presses = 0;
  hotkey.registerShortcut("Alt+Space", [&] { ++presses; });
  ASSERT_TRUE(eventually([&] { return presses == 1; }));
  hotkey.unregisterShortcut();
  hotkey.chooseShortcut("Ctrl+Alt+K", [&] { ++presses; });
  // The desktop keeps what it stored: the shortcut still works, on its old keys.
  ASSERT_TRUE(eventually([&] { return presses == 2; }));
  // The old session is closed before the new one is made, as the portal refuses a second session
  // while one is open. Its bindings survive the close, so the second list already has
  // togglePalette on ALT+space: nothing is bound again, and that list brings press 2.
  EXPECT_EQ(portal.calls(6),
            (QStringList{"session Orvik", "listed", "bound togglePalette ALT+space", "closed",
                         "session Orvik", "listed"}));
  EXPECT_EQ(hotkey.status().state, ShortcutState::active);
  EXPECT_EQ(hotkey.status().trigger, "ALT+space");
  EXPECT_EQ(adviseShortcut(hotkey.status(), DesktopKind::kde, "orvik toggle").warning,
            "Your desktop shows Orvik on ALT+space. To change it, use System Settings \u203a "
            "Shortcuts \u203a Orvik.");
}

TEST_F(DesktopHotkeyTest, RefusalIsLoggedAndReported) {
  FakePortal portal({"--plays", "cancel"});
  ASSERT_TRUE(portal.started);
  DesktopHotkey hotkey(log, DesktopHotkey::Session::wayland);
  std::vector<ShortcutStatus> reported;
  // Set before registering, so that the pending state is reported too and the count of two holds.
  hotkey.setOnStatusChange([&](const ShortcutStatus& status) { reported.push_back(status); });
  hotkey.registerShortcut("Alt+Space", [this] { ++count; });
  ASSERT_TRUE(eventually([&] { return hasError(); }));
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0].state, ShortcutState::pending);
  EXPECT_EQ(reported[1].state, ShortcutState::refused);
  // The portal answers the bind with response code 1, which becomes this text in both the status
  // and the log.
  EXPECT_EQ(reported[1].detail, "the request was cancelled");
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::error,
                           "Could not register the shortcut Alt+Space: the request was "
                           "cancelled. Bind `orvik toggle` in your desktop's keyboard settings."));
  EXPECT_EQ(count, 0);
}

TEST_F(DesktopHotkeyTest, CompositorWithoutShortcutsGetsItsConfigurationLine) {
  DesktopHotkey hotkey(log, DesktopHotkey::Session::wayland, QDBusConnection::sessionBus(),
                       DesktopKind::sway);
  // Comes before registering because the command becomes part of the logged line.
  hotkey.setToggleCommand("orvik toggle");
  EXPECT_FALSE(hotkey.registerShortcut("Alt+Space", [this] { ++count; }));
  // Repeating the failed registration must not log the line twice.
  EXPECT_FALSE(hotkey.registerShortcut("Alt+Space", [this] { ++count; }));
  EXPECT_EQ(hotkey.status().route, ShortcutRoute::compositorConfig);
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_NE(log.entries()[0].message.find("bindsym Mod1+space exec orvik toggle"),
            std::string::npos)
      << log.entries()[0].message;
  EXPECT_EQ(adviseShortcut(hotkey.status(), hotkey.desktop(), hotkey.toggleCommand()).configLine,
            "bindsym Mod1+space exec orvik toggle");
}

// A stand-in notification server on its own connection to the test's bus: records each
// notification and answers with id 7.
class FakeNotifications : public QDBusVirtualObject {
 public:
  // QDBusConnection has no default constructor, so this names a connection that does not exist
  // until the test assigns the real one.
  FakeNotifications() : bus(QStringLiteral("none")) {}
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("Notify")) return false;
    notifications.push_back(message.arguments());
    // The unsigned literal makes the reply a D-Bus uint32, the type of a notification id.
    QDBusConnection(connection).send(message.createReply(QVariant::fromValue(7u)));
    return true;
  }
  // The signal goes to whoever listens on the bus, whichever program owns the id, so the receiver
  // has to compare ids itself.
  void invoke(uint id, const QString& action) {
    auto signal = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                             "org.freedesktop.Notifications", "ActionInvoked");
    signal << id << action;
    bus.send(signal);
  }
  QDBusConnection bus;
  std::vector<QList<QVariant>> notifications;
};

TEST_F(DesktopHotkeyTest, ShortcutNoticeIsShownOnceAndItsActionOpensTheSettings) {
  FakeNotifications server;
  server.bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-notifications");
  // The object is registered before the name, so a caller that finds the name also finds the
  // object.
  ASSERT_TRUE(server.bus.registerVirtualObject("/org/freedesktop/Notifications", &server));
  ASSERT_TRUE(server.bus.registerService("org.freedesktop.Notifications"));

  testing::MemoryDefaults defaults;
  int opened = 0;
  ShortcutNotice notice(defaults, log, [&] { ++opened; });
  EXPECT_TRUE(notice.showOnce());
  // Refused before the test has waited for the shown key, so a quick second call cannot show a
  // second notification.
  EXPECT_FALSE(notice.showOnce());
  ASSERT_TRUE(eventually([&] { return defaults.boolValue(ShortcutNotice::kShownKey); }));
  ASSERT_EQ(server.notifications.size(), 1u);
  const QList<QVariant>& shown = server.notifications[0];
  EXPECT_EQ(shown.at(0).toString(), "Orvik");
  // Argument 5 of Notify is a flat list of actions, an id followed by its label.
  EXPECT_EQ(shown.at(5).toStringList(), (QStringList{"choose-shortcut", "Choose a shortcut"}));

  server.invoke(8, "choose-shortcut");  // another program's notification
  server.invoke(7, "default");
  server.invoke(7, "choose-shortcut");
  ASSERT_TRUE(eventually([&] { return opened > 0; }));
  // Signals from one connection arrive in order, so by the time the third has opened the settings
  // the first two were received. A count of 1 shows that neither the foreign id 8 nor the other
  // action opened them.
  EXPECT_EQ(opened, 1);

  // A later start remembers it was shown.
  ShortcutNotice later(defaults, log, [&] { ++opened; });
  EXPECT_FALSE(later.showOnce());
  server.bus.unregisterService("org.freedesktop.Notifications");
}

}  // namespace
}  // namespace orvik
