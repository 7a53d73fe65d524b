#include "linux/X11Hotkey.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QProcess>
#include <QThread>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "linux/DesktopHotkey.h"
#include "support/Eventually.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

// Runs under tests/support/with-desktop.sh: a private Xvfb display with openbox.
struct X11HotkeyTest : ::testing::Test {
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through with-desktop.sh";
    ASSERT_TRUE(hotkey.isConnected());
  }

  static bool openboxHoldsAltSpace() {
    const char* mode = std::getenv("ORVIK_TEST_WM_CONFIG");
    return mode && std::string(mode) == "default";
  }

  static void press(const QString& keys) {
    ASSERT_EQ(QProcess::execute("xdotool", {"key", "--clearmodifiers", keys}), 0)
        << keys.toStdString();
  }

  // Counts a call of the shortcut in the current phase.
  std::function<void()> counter() {
    return [this] { ++calls[phase]; };
  }

  // How often the registered shortcut fired for the key presses `keys`. Then `marker`, the
  // shortcut's own keys, is pressed: key events reach the grab in order, so once the marker's
  // call has come, every call the earlier presses caused has come too.
  int callsFor(const std::vector<QString>& keys, const QString& marker) {
    calls[0] = calls[1] = 0;
    phase = 0;
    for (const auto& key : keys)
      press(key);
    // xdotool returns once the server has sent the events: reading them now counts them in
    // this phase.
    QCoreApplication::processEvents();
    phase = 1;
    press(marker);
    EXPECT_TRUE(testing::eventually([&] { return calls[1] > 0; }))
        << "the marker " << marker.toStdString() << " never fired";
    return calls[0];
  }

  testing::RecordingLog log;
  X11Hotkey hotkey{log};
  int phase = 0;
  int calls[2] = {0, 0};
};

TEST_F(X11HotkeyTest, ShortcutFiresOnceWhateverTheLockKeys) {
  if (openboxHoldsAltSpace()) GTEST_SKIP() << "openbox holds Alt+Space here";
  ASSERT_TRUE(hotkey.registerShortcut("Alt+Space", counter()));
  EXPECT_TRUE(log.entries().empty());
  struct Case {
    const char* lockKey;  // toggled on before the press and off after it
  };
  const Case cases[] = {{nullptr}, {"Num_Lock"}, {"Caps_Lock"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.lockKey ? c.lockKey : "no lock key");
    if (c.lockKey) press(c.lockKey);
    EXPECT_EQ(callsFor({"alt+space"}, "alt+space"), 1);
    if (c.lockKey) press(c.lockKey);
  }
  EXPECT_EQ(callsFor({"space", "ctrl+space"}, "alt+space"), 0)
      << "Space without Alt, or with another modifier, is not the shortcut";
}

TEST_F(X11HotkeyTest, ChangedShortcutReplacesTheOldOne) {
  ASSERT_TRUE(hotkey.registerShortcut("Ctrl+Alt+K", counter()));
  EXPECT_EQ(callsFor({"ctrl+alt+k"}, "ctrl+alt+k"), 1);
  ASSERT_TRUE(hotkey.registerShortcut("Meta+F5", counter()));
  EXPECT_EQ(callsFor({"ctrl+alt+k"}, "super+F5"), 0) << "the old shortcut still fires";
  EXPECT_EQ(callsFor({"super+F5"}, "super+F5"), 1);

  // Unregistered, the keys are free at the server: another client takes them and gets the press.
  hotkey.unregisterShortcut();
  testing::RecordingLog otherLog;
  X11Hotkey other{otherLog};
  int otherCalls = 0;
  ASSERT_TRUE(other.registerShortcut("Meta+F5", [&] { ++otherCalls; }));
  calls[0] = calls[1] = 0;
  press("super+F5");
  ASSERT_TRUE(testing::eventually([&] { return otherCalls > 0; }));
  EXPECT_EQ(otherCalls, 1);
  EXPECT_EQ(calls[0] + calls[1], 0);
}

TEST_F(X11HotkeyTest, TextNamingNoKeyIsRefusedAndLogged) {
  for (const char* keys : {"Alt+Nonsense", "", "Ctrl+K, Ctrl+L"}) {
    log.clear();
    EXPECT_FALSE(hotkey.registerShortcut(keys, counter())) << keys;
    ASSERT_EQ(log.entries().size(), 1u) << keys;
    EXPECT_EQ(log.entries()[0].level, LogLevel::error);
  }
}

TEST_F(X11HotkeyTest, ShortcutHeldByTheWindowManagerIsRefusedAndLogged) {
  if (!openboxHoldsAltSpace()) GTEST_SKIP() << "needs openbox's stock bindings";
  // openbox may still be taking its bindings when the test starts.
  EXPECT_TRUE(testing::eventually([&] {
    if (!hotkey.registerShortcut("Alt+Space", counter())) return true;
    hotkey.unregisterShortcut();
    return false;
  })) << "Alt+Space was never refused";
  EXPECT_TRUE(
      log.contains(LogCategory::app, LogLevel::error,
                   "Could not register the shortcut Alt+Space: another program holds it. Choose "
                   "another shortcut in Orvik's settings, or bind `orvik toggle` in your desktop's "
                   "keyboard settings."))
      << (log.entries().empty() ? "nothing logged" : log.entries()[0].message);
  // A refused shortcut leaves the others free to register.
  EXPECT_TRUE(hotkey.registerShortcut("Ctrl+Alt+K", counter()));
}

// A key the desktop binds is the desktop's even where the X server would grant Orvik the grab:
// openbox here leaves Alt+Space free, as KWin does until KRunner's shortcut reaches it.
TEST_F(X11HotkeyTest, KeysKRunnerHoldsAreNotGrabbedAndItIsNamed) {
  if (openboxHoldsAltSpace()) GTEST_SKIP() << "openbox holds Alt+Space here";
  // Plasma keeps KRunner's shortcuts here: current keys, defaults, and the program's name.
  testing::TempDir config;
  {
    std::ofstream file(config / "kglobalshortcutsrc");
    file << "[org.kde.krunner.desktop]\n_k_friendly_name=KRunner\n"
            "_launch=Alt+Space\tAlt+F2\tSearch,Alt+Space\tAlt+F2\tSearch,KRunner\n";
  }
  QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
  auto noBus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none");
  DesktopHotkey desktop(log, DesktopHotkey::Session::x11, noBus, DesktopKind::kde);
  EXPECT_FALSE(desktop.registerShortcut("Alt+Space", counter()));
  EXPECT_EQ(desktop.status().state, ShortcutState::taken);
  EXPECT_EQ(desktop.status().holder, "KRunner");
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::error,
                           "Could not take the shortcut Alt+Space: KRunner holds it. Choose "
                           "another shortcut in Orvik's settings."))
      << (log.entries().empty() ? "nothing logged" : log.entries().back().message);
  // Orvik left the keys alone: another client can still grab them.
  X11Hotkey other(log);
  EXPECT_TRUE(other.registerShortcut("Alt+Space", counter()));
  // Keys KRunner does not hold are grabbed as anywhere else.
  EXPECT_TRUE(desktop.registerShortcut("Ctrl+Alt+K", counter()));
  EXPECT_EQ(desktop.status().state, ShortcutState::active);
  qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
}  // namespace orvik
