/*
 * Opens an X connection, interns the EWMH atoms on it and wraps the round trips needed to read
 * properties and await changes. A property read checks the type and format of the reply, so
 * callers get well-formed data or nothing. The calls watch and waitFor belong together: the first
 * selects a window's events, the second drains them until a condition holds or time runs out, and
 * then clears the selection.
 */
#include "linux/X11Session.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace orvik {
namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb replies are allocated with malloc and left to the caller to free. A null reply is fine, as
// unique_ptr skips the deleter then.
template <typename Reply>
Owned<Reply> own(Reply* reply) {
  return Owned<Reply>(reply, &std::free);
}

}  // namespace

std::unique_ptr<X11Session> X11Session::open(const std::string& display) {
  std::unique_ptr<X11Session> session(new X11Session());
  session->connection_ =
      xcb_connect(display.empty() ? nullptr : display.c_str(), &session->screenNumber_);
  // xcb_connect returns an object even on failure, and that too must be disconnected; the early
  // return leaves this to the destructor.
  if (xcb_connection_has_error(session->connection_)) return nullptr;
  xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(session->connection_, &session->ewmh_);
  if (!cookies || !xcb_ewmh_init_atoms_replies(&session->ewmh_, cookies, nullptr)) return nullptr;
  // Tells the destructor that the EWMH data is filled in and has to be wiped.
  session->ewmhReady_ = true;
  // The number comes from the display name, so it is checked before it indexes the screens.
  if (session->screenNumber_ < 0 || session->screenNumber_ >= session->ewmh_.nb_screens) {
    return nullptr;
  }
  session->root_ = session->ewmh_.screens[session->screenNumber_]->root;
  return session;
}

X11Session::~X11Session() {
  if (ewmhReady_) xcb_ewmh_connection_wipe(&ewmh_);
  if (connection_) xcb_disconnect(connection_);
}

xcb_atom_t X11Session::atom(const std::string& name, bool onlyIfExists) {
  auto reply = own(
      xcb_intern_atom_reply(connection_,
                            xcb_intern_atom(connection_, onlyIfExists,
                                            static_cast<std::uint16_t>(name.size()), name.data()),
                            nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::optional<std::string> X11Session::bytes(xcb_window_t window, xcb_atom_t property,
                                             xcb_atom_t type) {
  if (property == XCB_ATOM_NONE) return std::nullopt;
  // 64 KiB of any property is more than any text or list read here holds.
  auto reply = own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, property, type, 0, 16384), nullptr));
  // A missing property comes back with type none, so the type test covers it as well as a property
  // of another type.
  if (!reply || reply->type != type || reply->format != 8) return std::nullopt;
  auto* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(data, xcb_get_property_value_length(reply.get()));
}

std::optional<std::vector<std::uint32_t>> X11Session::cardinals(xcb_window_t window,
                                                                xcb_atom_t property,
                                                                xcb_atom_t type) {
  if (property == XCB_ATOM_NONE) return std::nullopt;
  // The length is given in 32-bit units, so at most 16384 items are read and anything beyond is
  // cut off.
  auto reply = own(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, property, type, 0, 16384), nullptr));
  if (!reply || reply->type != type || reply->format != 32) return std::nullopt;
  auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // The value length is in bytes: 12 bytes make 3 items.
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return std::vector<std::uint32_t>(data, data + count);
}

std::vector<xcb_atom_t> X11Session::supportedByWindowManager() {
  // A window manager names a window of its own on the root and on that window itself; a stale
  // name left by one that has gone points at a window that no longer says so.
  auto check = cardinals(root_, ewmh_._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW);
  if (!check || check->size() != 1) return {};
  // When the named window no longer exists, this read yields nothing and the result is empty.
  auto self = cardinals(check->front(), ewmh_._NET_SUPPORTING_WM_CHECK, XCB_ATOM_WINDOW);
  if (!self || *self != *check) return {};
  return cardinals(root_, ewmh_._NET_SUPPORTED, XCB_ATOM_ATOM).value_or(std::vector<xcb_atom_t>{});
}

void X11Session::watch(xcb_window_t window) {
  // This replaces whatever events the connection had selected on the window before. The request is
  // only buffered here; waitFor flushes it.
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
}

bool X11Session::waitFor(xcb_window_t window, const std::function<bool(bool configured)>& done,
                         std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool configured = false;
  // Only a geometry change of the watched window sets the flag, which then stays set. Other events
  // just wake the loop for another check.
  auto take = [&](xcb_generic_event_t* event) {
    if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY &&
        reinterpret_cast<xcb_configure_notify_event_t*>(event)->window == window) {
      configured = true;
    }
    std::free(event);
  };
  bool reached = false;
  xcb_flush(connection_);
  while (!xcb_connection_has_error(connection_)) {
    while (auto* event = xcb_poll_for_event(connection_))
      take(event);
    // Tested before the time left, so on a working connection the condition is checked at least
    // once, even with a zero timeout.
    if (done(configured)) {
      reached = true;
      break;
    }
    // Events read while waiting for the last reply are already queued; they need no poll.
    if (auto* event = xcb_poll_for_queued_event(connection_)) {
      take(event);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
  const std::uint32_t none = 0;
  xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &none);
  xcb_flush(connection_);
  // What arrived before the mask was cleared is of no use to anyone.
  while (auto* event = xcb_poll_for_event(connection_))
    std::free(event);
  return reached;
}

}  // namespace orvik
