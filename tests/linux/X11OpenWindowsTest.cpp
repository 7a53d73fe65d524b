// Other applications' windows on a private X server with openbox and real xlogo windows: the
// listing, what is left out of it, and focusing a window on another desktop.
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "linux/QtMainQueue.h"
#include "linux/X11OpenWindows.h"
#include "support/Eventually.h"
#include "support/PrivateDesktop.h"
#include "support/QtTestMain.h"
#include "support/RecordingLog.h"

namespace orvik {
namespace {

using testing::eventually;

// An unset variable counts as having a window manager, so the tests that need one are skipped only
// when the mode is exactly "none".
bool withWindowManager() {
  const char* mode = std::getenv("ORVIK_TEST_WM_CONFIG");
  return !mode || std::string(mode) != "none";
}

// Blocks for up to 20 seconds and returns what the tool wrote to standard output. The exit code
// and standard error are not looked at: a tool that fails without printing gives an empty string,
// which callers have to expect.
QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  process.waitForFinished(20000);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A root-window property's value as xprop prints it: after " = ", or after "# " for windows.
QString rootProperty(const QString& name) {
  QString line = run("xprop", {"-root", name});
  // The number of characters skipped is the length of the separator:
  // "_NET_CURRENT_DESKTOP(CARDINAL) = 1" gives "1", and "... window id # 0xa00001" gives
  // "0xa00001".
  if (line.contains(" = ")) return line.mid(line.indexOf(" = ") + 3);
  return line.mid(line.indexOf("# ") + 2);
}

class X11OpenWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!withWindowManager()) GTEST_SKIP() << "needs a window manager";
    windows = X11OpenWindows::connect(queue, log, "OrvikTest");
    // A fatal failure in SetUp keeps the test body from running, so the tests use `windows`
    // without checking it again.
    ASSERT_NE(windows, nullptr);
    ASSERT_TRUE(windows->supportsWindowList());
  }
  void TearDown() override {
    // Each xlogo is waited for, so that none is still running when the next test starts its own. A
    // client that a test has already killed is harmless here.
    for (auto& client : clients) {
      client->kill();
      client->waitForFinished();
    }
  }

  // Starts xlogo titled `title` and returns its window once openbox manages it.
  xcb_window_t startXlogo(const QString& title) {
    // The vector holds pointers, so each QProcess keeps its address when a later call makes the
    // vector grow.
    auto& client = clients.emplace_back(std::make_unique<QProcess>());
    client->start("xlogo", {"-title", title, "-geometry", "200x150+100+100"});
    QString id;
    // A mapped window is not enough, because the listing depends on the window manager knowing it.
    // If no window turns up before the wait ends, the empty text converts to 0.
    eventually([&] {
      // The anchors make the whole title match, so a window whose title merely contains this one
      // is not picked up.
      id = run("xdotool", {"search", "--name", "^" + title + "$"});
      // xdotool prints ids in decimal and xprop in hexadecimal: 10485761 has to be looked up as
      // "0xa00001".
      return !id.isEmpty() &&
             rootProperty("_NET_CLIENT_LIST").contains("0x" + QString::number(id.toULong(), 16));
    });
    return id.toULong();
  }

  std::vector<OpenWindow> listNow() {
    // The optional tells "no answer yet" from an answer that lists no windows.
    std::optional<std::vector<OpenWindow>> listed;
    windows->listWindows([&](std::vector<OpenWindow> answer) { listed = std::move(answer); });
    EXPECT_TRUE(eventually([&] { return listed.has_value(); }));
    return listed.value_or(std::vector<OpenWindow>{});
  }

  // Handles hold the window id as decimal text. The result points into `listed`, so that vector
  // must outlive it and stay unchanged; null means the window was not listed.
  const OpenWindow* find(const std::vector<OpenWindow>& listed, xcb_window_t id) {
    for (const auto& window : listed)
      if (window.handle == std::to_string(id)) return &window;
    return nullptr;
  }

  // Focuses `window` and waits for the answer.
  std::pair<bool, std::string> focus(const OpenWindow& window) {
    std::optional<std::pair<bool, std::string>> answer;
    windows->focusWindow(window, [&](bool confirmed, std::string detail) {
      answer = {confirmed, std::move(detail)};
    });
    EXPECT_TRUE(eventually([&] { return answer.has_value(); }));
    // The fallback text matches no expected answer, so a comparison after a timeout shows that
    // nothing came back.
    return answer.value_or(std::pair<bool, std::string>{false, "no answer"});
  }

  testing::RecordingLog log;
  QtMainQueue queue;
  std::unique_ptr<X11OpenWindows> windows;
  std::vector<std::unique_ptr<QProcess>> clients;
};

TEST_F(X11OpenWindowsTest, ListsOtherWindowsMostRecentlyUsedFirst) {
  QWidget own;
  own.setWindowTitle("Orvik's own window");
  own.show();
  const xcb_window_t first = startXlogo("first logo");
  const xcb_window_t second = startXlogo("second logo");
  const xcb_window_t hidden = startXlogo("kept out of the taskbar");
  run("wmctrl", {"-i", "-r", QString::number(hidden), "-b", "add,skip_taskbar"});
  // wmctrl asks the window manager for the change, so the state is polled until it is on the
  // window. A listing taken earlier could still include it.
  ASSERT_TRUE(eventually([&] {
    return run("xprop", {"-id", QString::number(hidden), "_NET_WM_STATE"}).contains("SKIP_TASKBAR");
  }));
  // Activating the oldest xlogo separates the order of use from the order of creation: `first`
  // must now lead although `second` was started after it.
  run("xdotool", {"windowactivate", "--sync", QString::number(first)});

  const auto listed = listNow();
  // Fatal, because the next lines index the first two entries.
  ASSERT_GE(listed.size(), 2u);
  EXPECT_EQ(listed[0].handle, std::to_string(first)) << "the active window comes first";
  EXPECT_EQ(listed[1].handle, std::to_string(second)) << "then the stacking order from the top";
  EXPECT_FALSE(find(listed, hidden)) << "a window kept out of the taskbar";
  EXPECT_FALSE(find(listed, static_cast<xcb_window_t>(own.winId()))) << "Orvik's own window";

  const OpenWindow* logo = find(listed, second);
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->title, "second logo");
  EXPECT_EQ(logo->appClass, "XLogo");
  EXPECT_EQ(logo->appInstance, "xlogo");
  EXPECT_EQ(logo->pid, 0) << "xlogo does not say which process it is";
  EXPECT_EQ(logo->workspace, "desktop 1") << "openbox names its desktops";
}

TEST_F(X11OpenWindowsTest, FocusesAWindowOnAnotherDesktopAndSaysWhenItCannot) {
  const xcb_window_t away = startXlogo("on the second desktop");
  const xcb_window_t here = startXlogo("on the first desktop");
  // wmctrl counts desktops from 0, so "1" is the second one. The same desktop reads "1" in
  // _NET_CURRENT_DESKTOP and "desktop 2" by its name.
  run("wmctrl", {"-i", "-r", QString::number(away), "-t", "1"});
  run("xdotool", {"windowactivate", "--sync", QString::number(here)});
  // Starting from desktop 0 is what makes the "1" read after the focus proof that focusing
  // switched desktops.
  ASSERT_TRUE(eventually([&] { return rootProperty("_NET_CURRENT_DESKTOP") == "0"; }));

  const auto listed = listNow();
  const OpenWindow* target = find(listed, away);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->workspace, "desktop 2");

  EXPECT_EQ(focus(*target), (std::pair<bool, std::string>{true, ""}));
  // The root properties are read without polling: a confirmed answer must not arrive before the
  // window manager has switched desktop and active window.
  EXPECT_EQ(rootProperty("_NET_CURRENT_DESKTOP"), "1");
  EXPECT_EQ(rootProperty("_NET_ACTIVE_WINDOW"), "0x" + QString::number(away, 16));

  // The window closes between the listing and the focus.
  clients.front()->kill();
  // `away` was started first, so the front client is its process. `target` still points into the
  // earlier listing and keeps the handle of the closed window.
  clients.front()->waitForFinished();
  ASSERT_TRUE(eventually([&] {
    return !rootProperty("_NET_CLIENT_LIST").contains("0x" + QString::number(away, 16));
  }));
  EXPECT_EQ(focus(*target), (std::pair<bool, std::string>{false, "the window has closed"}));
  // A handle that is not a number must be answered with a refusal as well; its wording is left
  // open.
  EXPECT_EQ(focus(OpenWindow{"sway-1", "x", "y", "", 0, ""}).first, false);
}

// Uses no fixture, so it also runs in the mode without a window manager, where connecting must
// still succeed and just the window list is unavailable.
TEST(X11OpenWindowsOfferedTest, OnlyWithAWindowManagerThatListsItsWindows) {
  testing::RecordingLog log;
  QtMainQueue queue;
  auto windows = X11OpenWindows::connect(queue, log);
  ASSERT_NE(windows, nullptr);
  EXPECT_EQ(windows->supportsWindowList(), withWindowManager());
}

// Made before the application, so that Qt reads its XDG variables.
const testing::BeforeApplication privateDesktop([](int, char**) {
  return std::make_shared<testing::PrivateDesktop>();
});

}  // namespace
}  // namespace orvik
