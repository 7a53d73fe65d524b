/*
 * Builds the monitor list of an X11 desktop and works out how much of each monitor is usable.
 * Frames come from RandR, or from the root window's size when RandR yields none. The reserved
 * space is then collected from properties on the root window and on the listed client windows, and
 * usableArea applies it to each frame. Properties that are missing or of the wrong length leave
 * their part of the result unset.
 */
#include "linux/X11DesktopLayout.h"

#include <xcb/randr.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "linux/X11Session.h"

namespace orvik {
namespace {

Rect rect(double x, double y, double width, double height) {
  return {{x, y}, {width, height}};
}

// 32-bit property items are signed where they are coordinates.
double signedValue(std::uint32_t value) {
  return static_cast<std::int32_t>(value);
}

Size rootSize(X11Session& session) {
  const xcb_screen_t* screen = session.ewmh().screens[session.screenNumber()];
  return {double(screen->width_in_pixels), double(screen->height_in_pixels)};
}

std::vector<MonitorArea> randrMonitors(X11Session& session) {
  xcb_connection_t* c = session.connection();
  // xcb caches this reply and owns it, so unlike the replies below it must not be freed.
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_randr_id);
  if (!extension || !extension->present) return {};
  std::unique_ptr<xcb_randr_query_version_reply_t, decltype(&std::free)> version(
      xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr), &std::free);
  // The monitor list arrived in RandR 1.5: a server that reports 1.4 is turned down here, and
  // monitors() falls back to the root window.
  if (!version || (version->major_version == 1 && version->minor_version < 5)) return {};
  std::unique_ptr<xcb_randr_get_monitors_reply_t, decltype(&std::free)> reply(
      xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, session.root(), 1), nullptr),
      &std::free);
  if (!reply) return {};
  std::vector<MonitorArea> monitors;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
       xcb_randr_monitor_info_next(&it)) {
    const Rect frame = rect(it.data->x, it.data->y, it.data->width, it.data->height);
    if (frame.size.width <= 0 || frame.size.height <= 0) continue;
    // The second frame is a placeholder for the usable area, which monitors() overwrites.
    monitors.push_back({frame, frame, it.data->primary != 0});
  }
  return monitors;
}

// Eight items give two rectangles; five items, or none, reject the property as a whole.
std::optional<std::vector<Rect>> rectangles(
    const std::optional<std::vector<std::uint32_t>>& items) {
  if (!items || items->empty() || items->size() % 4 != 0) return std::nullopt;
  std::vector<Rect> result;
  for (std::size_t i = 0; i < items->size(); i += 4) {
    const auto& v = *items;
    // Only the origins can be negative: 0xFFFFFF80 becomes -128, as for a rectangle that starts
    // left of the root's origin.
    result.push_back(rect(signedValue(v[i]), signedValue(v[i + 1]), v[i + 2], v[i + 3]));
  }
  return result;
}

// The twelve-value strut wins because it also says which stretch of each edge is taken. The older
// four-value one has widths alone, so it is spread along the whole edges, which takes the
// desktop's size.
std::optional<Strut> strutOf(X11Session& session, xcb_window_t window, Size desktop) {
  if (auto partial = session.cardinals(window, session.ewmh()._NET_WM_STRUT_PARTIAL);
      partial && partial->size() == 12) {
    const auto& v = *partial;
    return Strut{double(v[0]), double(v[1]), double(v[2]),  double(v[3]),
                 double(v[4]), double(v[5]), double(v[6]),  double(v[7]),
                 double(v[8]), double(v[9]), double(v[10]), double(v[11])};
  }
  if (auto whole = session.cardinals(window, session.ewmh()._NET_WM_STRUT);
      whole && whole->size() == 4) {
    const auto& v = *whole;
    return Strut::alongWholeEdges(v[0], v[1], v[2], v[3], desktop);
  }
  return std::nullopt;
}

}  // namespace

ReservedSpace X11DesktopLayout::reservedSpace(X11Session& session) {
  xcb_ewmh_connection_t& ewmh = session.ewmh();
  const xcb_window_t root = session.root();
  ReservedSpace reserved;
  reserved.desktop = rootSize(session);

  // Stays 0, the first desktop, when the window manager does not publish a current one.
  std::uint32_t desktop = 0;
  if (auto current = session.cardinals(root, ewmh._NET_CURRENT_DESKTOP);
      current && current->size() == 1) {
    desktop = current->front();
  }

  // Published by window managers that know each monitor's work area (GNOME's, for one).
  const xcb_atom_t workAreasAtom = session.atom("_GTK_WORKAREAS_D" + std::to_string(desktop), true);
  reserved.workAreas = rectangles(session.cardinals(root, workAreasAtom));

  // The struts are assigned only if the client list could be read, so an unreadable list leaves
  // them at their default.
  if (auto clients = session.cardinals(root, ewmh._NET_CLIENT_LIST, XCB_ATOM_WINDOW)) {
    std::vector<Strut> struts;
    for (xcb_window_t client : *clients) {
      if (auto strut = strutOf(session, client, reserved.desktop)) struts.push_back(*strut);
    }
    reserved.struts = std::move(struts);
  }

  if (auto areas = rectangles(session.cardinals(root, ewmh._NET_WORKAREA));
      areas && desktop < areas->size()) {
    reserved.workArea = (*areas)[desktop];
  }
  return reserved;
}

std::vector<MonitorArea> X11DesktopLayout::monitors(X11Session& session) {
  std::vector<MonitorArea> monitors = randrMonitors(session);
  if (monitors.empty()) {
    const Size root = rootSize(session);
    monitors.push_back({rect(0, 0, root.width, root.height), {}, true});
  }
  // Read once, after the frames, and shared by all monitors so that they are measured against the
  // same state.
  const ReservedSpace reserved = reservedSpace(session);
  for (MonitorArea& monitor : monitors)
    monitor.usable = usableArea(monitor.frame, reserved);
  return monitors;
}

}  // namespace orvik
