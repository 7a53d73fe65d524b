// What desktop tests need from the X server beyond xdotool and xprop.
//
//   desktop-tool dock X Y WIDTH HEIGHT top|bottom|left|right
//     A panel: a dock window at that place reserving the band it covers along one edge of the
//     desktop, as taskbars do. Prints the window's id once it is mapped; runs until killed.
//   desktop-tool maximize WINDOW
//     Asks the window manager to maximize WINDOW (decimal or 0x-hex id), as a user would.
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: desktop-tool dock X Y WIDTH HEIGHT top|bottom|left|right\n"
               "       desktop-tool maximize WINDOW\n");
  return 2;
}

int maximize(xcb_ewmh_connection_t& ewmh, int screenNumber, xcb_window_t window) {
  xcb_ewmh_request_change_wm_state(
      &ewmh, screenNumber, window, XCB_EWMH_WM_STATE_ADD, ewmh._NET_WM_STATE_MAXIMIZED_VERT,
      ewmh._NET_WM_STATE_MAXIMIZED_HORZ, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
  // A request sent just before the connection closes can go unseen: wait for the server's answer
  // to a later one before leaving.
  std::free(
      xcb_get_input_focus_reply(ewmh.connection, xcb_get_input_focus(ewmh.connection), nullptr));
  return 0;
}

int dock(xcb_ewmh_connection_t& ewmh, int screenNumber, char** argv) {
  xcb_connection_t* c = ewmh.connection;
  const int x = std::atoi(argv[0]), y = std::atoi(argv[1]);
  const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
  const std::string edge = argv[4];
  xcb_screen_t* screen = ewmh.screens[screenNumber];
  const int rootWidth = screen->width_in_pixels, rootHeight = screen->height_in_pixels;

  xcb_ewmh_wm_strut_partial_t strut{};
  if (edge == "top") {
    strut.top = y + height;
    strut.top_start_x = x;
    strut.top_end_x = x + width - 1;
  } else if (edge == "bottom") {
    strut.bottom = rootHeight - y;
    strut.bottom_start_x = x;
    strut.bottom_end_x = x + width - 1;
  } else if (edge == "left") {
    strut.left = x + width;
    strut.left_start_y = y;
    strut.left_end_y = y + height - 1;
  } else if (edge == "right") {
    strut.right = rootWidth - x;
    strut.right_start_y = y;
    strut.right_end_y = y + height - 1;
  } else {
    return usage();
  }

  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t values[] = {screen->white_pixel};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, x, y, width, height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
  xcb_atom_t dock = ewmh._NET_WM_WINDOW_TYPE_DOCK;
  xcb_ewmh_set_wm_window_type(&ewmh, window, 1, &dock);
  xcb_ewmh_set_wm_strut_partial(&ewmh, window, strut);
  xcb_ewmh_set_wm_name(&ewmh, window, 10, "Test dock");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, 19,
                      "test-dock\0TestDock\0");
  // Placed where the user asked (USPosition), not where the window manager would put it.
  const std::uint32_t hints[18] = {1u | 2u, std::uint32_t(x), std::uint32_t(y),
                                   std::uint32_t(width), std::uint32_t(height)};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
  xcb_map_window(c, window);
  xcb_flush(c);
  std::printf("%u\n", window);
  std::fflush(stdout);
  while (xcb_generic_event_t* event = xcb_wait_for_event(c))
    std::free(event);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (!((command == "dock" && argc == 7) || (command == "maximize" && argc == 3))) return usage();
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "desktop-tool: no X server\n");
    return 1;
  }
  xcb_ewmh_connection_t ewmh;
  if (!xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr)) {
    xcb_disconnect(c);
    return 1;
  }
  const int status = command == "maximize"
                         ? maximize(ewmh, screenNumber, std::strtoul(argv[2], nullptr, 0))
                         : dock(ewmh, screenNumber, argv + 2);
  xcb_ewmh_connection_wipe(&ewmh);
  xcb_disconnect(c);
  return status;
}
