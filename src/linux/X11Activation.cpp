/*
 * Brings a window to the front through Qt and then, when the application runs on X11, repeats the
 * request as a _NET_ACTIVE_WINDOW message sent to the root window.
 */
#include "linux/X11Activation.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace orvik {

void activateOnX11(QWidget& window) {
  window.raise();
  window.activateWindow();
  // On other platforms the native interface is null, and Qt's own two calls above are the whole
  // effect.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* connection = x11->connection();
  auto cookie =
      xcb_intern_atom(connection, 0, std::strlen("_NET_ACTIVE_WINDOW"), "_NET_ACTIVE_WINDOW");
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!atom) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = atom->atom;
  message.data.data32[0] = 2;  // source: a pager, acting for the user
  message.data.data32[1] = XCB_CURRENT_TIME;
  // The atom's number was copied into the message above, so the reply can go before the send.
  free(atom);
  xcb_send_event(connection, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  // xcb buffers requests; without the flush the message could sit unsent.
  xcb_flush(connection);
}

}  // namespace orvik
