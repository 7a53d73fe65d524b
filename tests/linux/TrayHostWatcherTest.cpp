/*
 * Follows a tray watcher from a desktop without a tray to one where a tray appears. With the
 * session bus cut off, the X display is the one place a tray can come from; the test first waits
 * for the "no tray" message, then claims the tray selection itself and expects the ready callback.
 * It needs Qt on an X display whose tray selection is unowned.
 */
#include "linux/TrayHostWatcher.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDBusConnection>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "support/Eventually.h"
#include "support/RecordingLog.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::eventually;

const std::string kNoTray =
    "No system tray on this desktop; Orvik stays reachable through its shortcut, orvik toggle "
    "and orvik settings";

// Becomes the XEmbed tray manager of the display, as a panel's tray does.
void claimTraySelection() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // A selection needs a window as its owner. This one is input-only, measures one pixel and is
  // never mapped, so nothing shows on screen.
  xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const char name[] = "_NET_SYSTEM_TRAY_S0";
  // The 0 has the atom created if it does not exist yet. The length leaves out the terminating
  // NUL, which is not part of the name.
  auto* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
  xcb_set_selection_owner(connection, window, atom->atom, XCB_CURRENT_TIME);
  std::free(atom);
  // xcb buffers requests; without the flush the claim could stay unsent while the test waits.
  xcb_flush(connection);
}

// No session bus: only the X display can offer a tray.
QDBusConnection noBus() {
  return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                       QStringLiteral("no-bus"));
}

TEST(TrayHostWatcher, WaitsForAnXEmbedTraySayingOnceThatThereIsNone) {
  ASSERT_FALSE(TrayHostWatcher::hasXEmbedTray());
  testing::RecordingLog log;
  TrayHostWatcher watcher(log, noBus(), 100ms);
  std::optional<TrayHostWatcher::Kind> ready;
  watcher.start([&](TrayHostWatcher::Kind kind) { ready = kind; });

  ASSERT_TRUE(eventually([&] { return log.contains(LogCategory::app, LogLevel::info, kNoTray); }));
  // Finding no tray must not call back, since the caller would take that as a tray being ready.
  EXPECT_FALSE(ready);

  claimTraySelection();
  ASSERT_TRUE(eventually([&] { return ready.has_value(); }));
  EXPECT_EQ(*ready, TrayHostWatcher::Kind::xembed);
  auto messages = log.messages();
  // The count is taken after the tray was found, so it covers the whole wait and would reveal a
  // message repeated by later looks.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), kNoTray), 1);
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::info, "Tray icon shown through XEmbed"));
}

}  // namespace
}  // namespace orvik
