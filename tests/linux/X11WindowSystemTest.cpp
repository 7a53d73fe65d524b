// The window commands on a private X server, for the cases the palette cannot set up: Orvik's
// own window, a dock, no active window, and a desktop without a window manager. The palette's
// own paths are tested end to end in tests/e2e/window-commands.sh.
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "linux/LinuxRuntime.h"
#include "linux/X11WindowSystem.h"
#include "support/Eventually.h"
#include "support/PrivateDesktop.h"
#include "support/QtTestMain.h"
#include "support/RecordingLog.h"

namespace orvik {
namespace {

using testing::eventually;
using testing::LogEntry;

bool withWindowManager() {
  const char* mode = std::getenv("ORVIK_TEST_WM_CONFIG");
  return !mode || std::string(mode) != "none";
}

// Runs a command of the desktop tools and returns its output, trimmed.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(20000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool framed(WId window) {
  return run("xprop", {"-id", QString::number(window), "_NET_FRAME_EXTENTS"}).contains("= ");
}

QString geometryOf(WId window) {
  return run("xdotool", {"getwindowgeometry", QString::number(window)});
}

class X11WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!withWindowManager()) GTEST_SKIP() << "needs a window manager";
    windows = X11WindowSystem::connect(log);
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(windows->supportsWindowCommands());
  }

  // Announces `window` as the active one, as the window manager does when the user picks it.
  // Window managers keep docks and the empty desktop from becoming active; this stands in.
  static void announceActive(xcb_window_t window) {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    xcb_ewmh_connection_t ewmh;
    ASSERT_TRUE(xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr));
    xcb_ewmh_set_active_window(&ewmh, screen, window);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_ewmh_connection_wipe(&ewmh);
    xcb_disconnect(c);
  }

  testing::RecordingLog log;
  std::unique_ptr<X11WindowSystem> windows;
};

TEST_F(X11WindowSystemTest, OrviksOwnWindowIsRefusedAndStaysWhereItIs) {
  QWidget own;
  own.setWindowTitle("Orvik's own window");
  own.setGeometry(700, 300, 400, 300);
  own.show();
  ASSERT_TRUE(eventually([&] { return framed(own.winId()); }));
  run("xdotool", {"windowactivate", "--sync", QString::number(own.winId())});
  const QString before = geometryOf(own.winId());

  windows->rememberTargetWindow();
  windows->performWindowAction(WindowAction::almostMaximize);
  EXPECT_EQ(log.entries(),
            (std::vector<LogEntry>{{LogCategory::window, LogLevel::error,
                                    "Orvik is frontmost, refusing to act on its own window"}}));

  // Another application's window moves: by then a move of Orvik's own would have shown.
  QProcess xlogo;
  xlogo.start("xlogo", {"-title", "other", "-geometry", "300x200+50+50"});
  QString other;
  ASSERT_TRUE(eventually([&] {
    other = run("xdotool", {"search", "--name", "^other$"});
    return !other.isEmpty() && framed(other.toULong());
  }));
  run("xdotool", {"windowactivate", "--sync", other});
  const QString otherBefore = geometryOf(other.toULong());
  windows->rememberTargetWindow();
  windows->performWindowAction(WindowAction::almostMaximize);
  EXPECT_TRUE(eventually([&] { return geometryOf(other.toULong()) != otherBefore; }));
  EXPECT_EQ(geometryOf(own.winId()), before);
  xlogo.kill();
  xlogo.waitForFinished();
}

TEST_F(X11WindowSystemTest, ADockOrNoActiveWindowIsLeftAlone) {
  QProcess dock;
  dock.start(DESKTOP_TOOL, {"dock", "1440", "0", "1280", "28", "top"});
  ASSERT_TRUE(dock.waitForReadyRead(10000));
  const xcb_window_t dockWindow = QString::fromUtf8(dock.readLine()).trimmed().toUInt();
  ASSERT_NE(dockWindow, 0u);

  announceActive(dockWindow);
  windows->rememberTargetWindow();
  windows->performWindowAction(WindowAction::center);
  EXPECT_EQ(log.entries(), (std::vector<LogEntry>{{LogCategory::window, LogLevel::error,
                                                   "No focused window for TestDock"}}));

  log.clear();
  announceActive(XCB_WINDOW_NONE);
  windows->rememberTargetWindow();
  windows->performWindowAction(WindowAction::center);
  EXPECT_TRUE(log.entries().empty()) << "no window at all is no failure";
  dock.kill();
  dock.waitForFinished();
}

// Without a window manager that announces both the active window and move-resize requests there
// is nothing to act on: the palette does not offer the commands at all.
TEST(X11WindowCommandsOfferedTest, OnlyWithAWindowManagerThatCanMoveWindows) {
  testing::RecordingLog log;
  auto windows = X11WindowSystem::connect(log);
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(windows->supportsWindowCommands(), withWindowManager());

  LinuxRuntime runtime(
      LinuxRuntime::Options{.watchAppFolders = false, .warmIcons = false, .downloadRates = false});
  runtime.start();
  runtime.defaults().setBool("windowActionsEnabled", true);
  runtime.model().setQuery("center window");
  bool offered = false;
  for (const auto& row : runtime.model().results())
    offered = offered || row.kind() == PaletteItem::Kind::command;
  EXPECT_EQ(offered, withWindowManager());
}

// Made before the application, so that Qt reads its XDG variables.
const testing::BeforeApplication privateDesktop([](int, char**) {
  return std::make_shared<testing::PrivateDesktop>();
});

}  // namespace
}  // namespace orvik
