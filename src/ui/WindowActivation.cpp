#include "ui/WindowActivation.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "linux/ToggleRequest.h"

namespace orvik {

namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  auto* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

// Qt asks the window manager with the time of the last event it saw itself, which for a summons
// from another process is older than the user's request: ask again with the request's time.
void activateOnX11(QWidget& window, std::uint32_t time) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;
  xcb_connection_t* connection = x11->connection();
  auto id = static_cast<xcb_window_t>(window.winId());
  xcb_atom_t userTime = internAtom(connection, "_NET_WM_USER_TIME");
  xcb_atom_t activeWindow = internAtom(connection, "_NET_ACTIVE_WINDOW");
  if (userTime == XCB_ATOM_NONE || activeWindow == XCB_ATOM_NONE) return;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, userTime, XCB_ATOM_CARDINAL, 32, 1,
                      &time);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = activeWindow;
  event.data.data32[0] = 1;  // the request comes from an application
  event.data.data32[1] = time;
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

}  // namespace

void activateWindow(QWidget& window, const std::string& activationToken) {
  const QString platform = QGuiApplication::platformName();
  if (!activationToken.empty() && platform.startsWith(QLatin1String("wayland"))) {
    // Qt's Wayland shell takes a token from this variable when a window asks for focus, and
    // clears it again: set per request, it vouches for this summons only.
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
  }
  window.activateWindow();
  if (platform == QLatin1String("xcb")) {
    if (auto time = startupIdTimestamp(activationToken)) activateOnX11(window, *time);
  }
}

}  // namespace orvik
