/*
 * Reads and changes another client's window through its X properties and the requests a window
 * manager understands. Property reads go through the session and come back empty when absent, and
 * each reader turns that into a default or nothing. The visible frame is put together from the
 * client area, the decorations and the shadows; moving a window runs the same sum backwards. Where
 * the window manager answers a request by changing state or properties, the code watches the
 * window, sends the request and then waits for a bounded time.
 */
#include "linux/X11ClientWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "linux/X11Session.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;

// How long the window manager gets to answer a request that changes what is read next: the
// frame extents of a window, or its state. It answers within milliseconds; this only bounds a
// window manager that never does.
constexpr auto kWindowManagerAnswer = 1000ms;

bool contains(const std::vector<std::uint32_t>& items, std::uint32_t item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// A property with any length other than four counts as absent, so callers need not check indexes.
std::optional<FrameEdges> edges(const std::optional<std::vector<std::uint32_t>>& items) {
  if (!items || items->size() != 4) return std::nullopt;
  const auto& v = *items;
  return FrameEdges{double(v[0]), double(v[1]), double(v[2]), double(v[3])};
}

// Goes through a signed integer because converting a negative double straight to unsigned is
// undefined. A value of -5.4 rounds to -5 and travels as 4294967291, the bit pattern that X reads
// back as -5.
std::uint32_t pixel(double value) {
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value)));
}

}  // namespace

std::optional<std::uint32_t> X11ClientWindow::processId() {
  auto pid = session_.cardinals(window_, session_.ewmh()._NET_WM_PID);
  if (!pid || pid->size() != 1) return std::nullopt;
  return pid->front();
}

bool X11ClientWindow::isDockOrDesktop() {
  auto& ewmh = session_.ewmh();
  // The property is a list of types in order of preference, so the whole list is searched, not
  // just its first entry.
  auto types = session_.cardinals(window_, ewmh._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM);
  if (!types) return false;
  return contains(*types, ewmh._NET_WM_WINDOW_TYPE_DOCK) ||
         contains(*types, ewmh._NET_WM_WINDOW_TYPE_DESKTOP);
}

std::string X11ClientWindow::applicationName() {
  // WM_CLASS holds the instance name and then the class name, each ending in a NUL.
  if (auto wmClass = session_.bytes(window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
    const std::string instance = wmClass->substr(0, wmClass->find('\0'));
    // For "term\0Term\0" the instance is "term", the class starts at 5 and ends at the NUL at 9,
    // giving "Term". The min covers a value with no NUL: for "term" alone it gives 4 instead of 5,
    // and substr would throw on a start past the end.
    const std::size_t classStart = std::min(wmClass->size(), instance.size() + 1);
    const std::string className =
        wmClass->substr(classStart, wmClass->find('\0', classStart) - classStart);
    if (!className.empty()) return className;
    if (!instance.empty()) return instance;
  }
  auto title = session_.bytes(window_, session_.ewmh()._NET_WM_NAME, session_.ewmh().UTF8_STRING);
  if (title && !title->empty()) return *title;
  return "?";
}

bool X11ClientWindow::restoreToNormal() {
  auto& ewmh = session_.ewmh();
  const std::vector<xcb_atom_t> special = {ewmh._NET_WM_STATE_MAXIMIZED_VERT,
                                           ewmh._NET_WM_STATE_MAXIMIZED_HORZ,
                                           ewmh._NET_WM_STATE_FULLSCREEN};
  auto inSpecialState = [&] {
    auto state = session_.cardinals(window_, ewmh._NET_WM_STATE, XCB_ATOM_ATOM);
    if (!state) return false;
    return std::any_of(special.begin(), special.end(),
                       [&](xcb_atom_t atom) { return contains(*state, atom); });
  };
  if (!inSpecialState()) return false;
  // Taken before the requests go out, since the wait below recognises the normal size by its
  // difference from this one.
  const auto before = clientArea();
  session_.watch(window_);
  const int screen = session_.screenNumber();
  // One state message carries at most two atoms, so full screen goes in a message of its own and
  // the two maximized directions share the next.
  xcb_ewmh_request_change_wm_state(&ewmh, screen, window_, XCB_EWMH_WM_STATE_REMOVE,
                                   ewmh._NET_WM_STATE_FULLSCREEN, XCB_ATOM_NONE,
                                   XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
  xcb_ewmh_request_change_wm_state(
      &ewmh, screen, window_, XCB_EWMH_WM_STATE_REMOVE, ewmh._NET_WM_STATE_MAXIMIZED_VERT,
      ewmh._NET_WM_STATE_MAXIMIZED_HORZ, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER);
  // The state changes, the frame moves and the window gets its normal size in steps that can
  // be seen apart: wait for the last, the size (a normal size equal to the maximized one only
  // costs the whole wait).
  session_.waitFor(
      window_,
      [&](bool configured) {
        if (!configured || inSpecialState()) return false;
        auto now = clientArea();
        // Going from 1920x1080 to 1200x800 ends the wait. So does a window that has gone, or one
        // whose earlier size could not be read, as there is nothing left to compare.
        return !now || !before || now->size != before->size;
      },
      kWindowManagerAnswer);
  // True means that the window was in a special state and was asked to leave it; it is returned
  // even when the wait ran out.
  return true;
}

std::optional<Rect> X11ClientWindow::clientArea() {
  xcb_connection_t* c = session_.connection();
  // Both requests are sent before either reply is read, so the pair costs one round trip. The
  // position comes from translating the window's own (0, 0) to the root, because the geometry
  // reply gives x and y relative to the parent, which is usually the window manager's frame.
  auto geometryCookie = xcb_get_geometry(c, window_);
  auto placeCookie = xcb_translate_coordinates(c, window_, session_.root(), 0, 0);
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(c, geometryCookie, nullptr), &std::free);
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
      xcb_translate_coordinates_reply(c, placeCookie, nullptr), &std::free);
  if (!geometry || !place) return std::nullopt;
  return Rect{{double(place->dst_x), double(place->dst_y)},
              {double(geometry->width), double(geometry->height)}};
}

FrameEdges X11ClientWindow::decorations() {
  auto& ewmh = session_.ewmh();
  auto read = [&] { return edges(session_.cardinals(window_, ewmh._NET_FRAME_EXTENTS)); };
  if (auto known = read()) return *known;
  // Not every window manager sets the extents before it is asked.
  const auto supported = session_.supportedByWindowManager();
  // A window manager that does not list the request would never answer it, so the edges count as
  // zero at once instead of after the full wait.
  if (!contains(supported, ewmh._NET_REQUEST_FRAME_EXTENTS)) return {};
  session_.watch(window_);
  xcb_ewmh_request_frame_extents(&ewmh, session_.screenNumber(), window_);
  session_.waitFor(
      window_, [&](bool) { return read().has_value(); }, kWindowManagerAnswer);
  // Reads again because the wait may have ended by timeout; the edges are then zero.
  return read().value_or(FrameEdges{});
}

// Toolkits that draw their own shadows inside the client window publish the shadow's widths here.
// Windows without the property have no shadow to leave out.
FrameEdges X11ClientWindow::shadows() {
  const xcb_atom_t atom = session_.atom("_GTK_FRAME_EXTENTS", true);
  return edges(session_.cardinals(window_, atom)).value_or(FrameEdges{});
}

std::optional<Rect> X11ClientWindow::visibleFrame() {
  auto client = clientArea();
  if (!client) return std::nullopt;
  return WindowFrame::visibleFrame(*client, decorations(), shadows());
}

// The inverse of visibleFrame: from the wanted frame it finds the client area, then sends the
// decorations' corner together with the client's size. It does not wait, so a read straight
// afterwards may still give the old place.
void X11ClientWindow::moveFrameTo(Rect frame, bool moveResizeMessage) {
  const Rect whole{{std::round(frame.origin.x), std::round(frame.origin.y)},
                   {std::round(frame.size.width), std::round(frame.size.height)}};
  const FrameEdges around = decorations();
  const Rect client = WindowFrame::clientArea(whole, around, shadows());
  // With north-west gravity a position names the outer top-left corner of the decorations.
  const std::uint32_t x = pixel(client.origin.x - around.left);
  const std::uint32_t y = pixel(client.origin.y - around.top);
  // A frame smaller than its own decorations still leaves the application a pixel.
  const std::uint32_t width = pixel(std::max(1.0, client.size.width));
  const std::uint32_t height = pixel(std::max(1.0, client.size.height));

  xcb_connection_t* c = session_.connection();
  if (moveResizeMessage) {
    auto& ewmh = session_.ewmh();
    const int screen = session_.screenNumber();
    const auto position = static_cast<xcb_ewmh_moveresize_window_opt_flags_t>(
        XCB_EWMH_MOVERESIZE_WINDOW_X | XCB_EWMH_MOVERESIZE_WINDOW_Y);
    const auto size = static_cast<xcb_ewmh_moveresize_window_opt_flags_t>(
        XCB_EWMH_MOVERESIZE_WINDOW_WIDTH | XCB_EWMH_MOVERESIZE_WINDOW_HEIGHT);
    // All four numbers go along each time; the flags tell the window manager which pair to use.
    for (auto flags : {position, size, position}) {
      xcb_ewmh_request_moveresize_window(&ewmh, screen, window_, XCB_GRAVITY_NORTH_WEST,
                                         XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, flags, x, y, width,
                                         height);
    }
  } else {
    const std::uint32_t position[] = {x, y};
    const std::uint32_t size[] = {width, height};
    // The values must follow the order of the mask bits: x before y, width before height.
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_configure_window(c, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
  }
  xcb_flush(c);
}

}  // namespace orvik
