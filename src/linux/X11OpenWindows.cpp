/*
 * Lists the windows other programs have open from properties the window manager keeps, and asks it
 * to make one of them active. Listing is posted to the main queue, where the support check runs
 * again, the clients are put in order of use, and each one is filtered and described. The decimal
 * window ID stored as a handle is what focusing later parses and checks against the current client
 * list. Focusing sends requests stamped with the server's time, then polls the active window until
 * it matches or the deadline passes. Queued steps that need the object test a shared flag first,
 * because it may be destroyed before they run.
 */
#include "linux/X11OpenWindows.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "linux/X11ClientWindow.h"
#include "linux/X11Session.h"
#include "text/TextCase.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;

// How often a pending focus looks at the active window again.
constexpr auto kFocusPoll = 25ms;
// How long the server gets to tell its time; it answers within a round trip.
constexpr auto kServerTimeWait = 1000ms;
// _NET_WM_DESKTOP of a window shown on every desktop.
constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

bool contains(const std::vector<std::uint32_t>& items, std::uint32_t item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// WM_NAME in the STRING encoding is Latin-1.
std::string utf8FromLatin1(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (unsigned char c : latin1) {
    // ASCII passes through; a higher byte becomes two. For example 0xE9 gives 0xC0 | 3 = 0xC3 and
    // 0x80 | 0x29 = 0xA9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The NUL-separated items of a property such as WM_CLASS or _NET_DESKTOP_NAMES.
std::vector<std::string> nulSeparated(const std::string& bytes) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // A trailing NUL adds no item, but an empty item between two NULs is kept, so positions still
  // match desktop numbers: "Web\0\0Mail\0" gives "Web", "" and "Mail".
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    items.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

// The whole handle must be a decimal number that fits 32 bits. "12ab" stops at the "a" and is
// refused, as are an empty string, an overflowing number and 0, which is XCB_WINDOW_NONE.
std::optional<xcb_window_t> windowOfHandle(const std::string& handle) {
  xcb_window_t window = 0;
  auto [end, error] = std::from_chars(handle.data(), handle.data() + handle.size(), window);
  if (error != std::errc() || end != handle.data() + handle.size() || window == 0)
    return std::nullopt;
  return window;
}

}  // namespace

std::unique_ptr<X11OpenWindows> X11OpenWindows::connect(MainQueue& queue, Log& log,
                                                        std::string ownClass,
                                                        const std::string& display) {
  auto session = X11Session::open(display);
  if (!session) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<X11OpenWindows>(
      new X11OpenWindows(queue, log, std::move(ownClass), std::move(session)));
}

X11OpenWindows::X11OpenWindows(MainQueue& queue, Log& log, std::string ownClass,
                               std::unique_ptr<X11Session> session)
    : queue_(queue), log_(log), ownClass_(std::move(ownClass)), session_(std::move(session)) {
  checkWindowManager();
}

X11OpenWindows::~X11OpenWindows() {
  *alive_ = false;
  // The body runs before the members are destroyed, so the session's connection is still open
  // here.
  if (clockWindow_ != XCB_WINDOW_NONE) {
    xcb_destroy_window(session_->connection(), clockWindow_);
    xcb_flush(session_->connection());
  }
}

void X11OpenWindows::checkWindowManager() {
  // The list is empty when no live window manager answers, which turns support off. Both atoms are
  // needed: one to list windows, the other to order them and to confirm a focus.
  const auto supported = session_->supportedByWindowManager();
  const auto& ewmh = session_->ewmh();
  supported_ =
      contains(supported, ewmh._NET_CLIENT_LIST) && contains(supported, ewmh._NET_ACTIVE_WINDOW);
}

void X11OpenWindows::listWindows(Listed done) {
  // Read on the next turn of the loop: asked as the palette is summoned, the reading then does
  // not hold the palette back.
  std::weak_ptr<bool> alive = alive_;
  queue_.post([this, alive, done = std::move(done)] {
    auto still = alive.lock();
    // The callback is answered even when the object has gone, with an empty list and without
    // touching any member.
    if (!still || !*still) return done({});
    checkWindowManager();
    if (!supported_) {
      log_.debug(LogCategory::window, "The window manager does not list its windows");
      return done({});
    }
    done(windows());
  });
}

xcb_window_t X11OpenWindows::activeWindow() {
  auto active =
      session_->cardinals(session_->root(), session_->ewmh()._NET_ACTIVE_WINDOW, XCB_ATOM_WINDOW);
  // A missing or malformed property counts as no active window.
  return active && active->size() == 1 ? active->front() : xcb_window_t{XCB_WINDOW_NONE};
}

std::vector<xcb_window_t> X11OpenWindows::clientsByUse() {
  auto& ewmh = session_->ewmh();
  const auto clients = session_->cardinals(session_->root(), ewmh._NET_CLIENT_LIST, XCB_ATOM_WINDOW)
                           .value_or(std::vector<std::uint32_t>{});
  const auto stacking =
      session_->cardinals(session_->root(), ewmh._NET_CLIENT_LIST_STACKING, XCB_ATOM_WINDOW)
          .value_or(std::vector<std::uint32_t>{});
  // EWMH keeps no record of use; the active window and then the stacking order from the top
  // are the nearest a window manager says: a window the user went to was raised.
  std::vector<xcb_window_t> order;
  // Admits managed windows only, each once. With clients 1, 2, 3, window 2 active and a stacking
  // of 2, 1, 3 from the bottom, the result is 2, 3, 1.
  auto add = [&](xcb_window_t window) {
    if (contains(clients, window) && !contains(order, window)) order.push_back(window);
  };
  add(activeWindow());
  for (auto window = stacking.rbegin(); window != stacking.rend(); ++window)
    add(*window);
  // Clients the stacking list leaves out, or all of them when it is missing, come last in client
  // list order.
  for (auto window : clients)
    add(window);
  return order;
}

std::vector<std::string> X11OpenWindows::desktopNames() {
  auto& ewmh = session_->ewmh();
  auto names = session_->bytes(session_->root(), ewmh._NET_DESKTOP_NAMES, ewmh.UTF8_STRING);
  return names ? nulSeparated(*names) : std::vector<std::string>{};
}

std::vector<OpenWindow> X11OpenWindows::windows() {
  auto& ewmh = session_->ewmh();
  const auto names = desktopNames();
  const auto ownPid = static_cast<std::uint32_t>(::getpid());
  std::vector<OpenWindow> listed;
  for (xcb_window_t id : clientsByUse()) {
    X11ClientWindow client(*session_, id);
    const auto pid = client.processId();
    // A client that gives no process ID never equals ownPid, so it gets past this test; the class
    // check below can still recognise it as Orvik's.
    if (pid == ownPid || client.isDockOrDesktop()) continue;
    auto state = session_->cardinals(id, ewmh._NET_WM_STATE, XCB_ATOM_ATOM);
    if (state && contains(*state, ewmh._NET_WM_STATE_SKIP_TASKBAR)) continue;

    OpenWindow window;
    window.handle = std::to_string(id);
    if (auto wmClass = session_->bytes(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
      // WM_CLASS holds the instance name first and the class second; either may be missing.
      auto parts = nulSeparated(*wmClass);
      if (parts.size() > 0) window.appInstance = parts[0];
      if (parts.size() > 1) window.appClass = parts[1];
    }
    // Has to follow the reading of WM_CLASS. An empty ownClass switches the check off.
    if (!ownClass_.empty() && equalsIgnoringCase(window.appClass, ownClass_)) continue;
    // Each read succeeds only when the property has exactly the requested type, so the chain also
    // picks the right decoding. WM_NAME is tried as Latin-1 first and as UTF-8 last.
    if (auto title = session_->bytes(id, ewmh._NET_WM_NAME, ewmh.UTF8_STRING)) {
      window.title = *title;
    } else if (auto legacy = session_->bytes(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING)) {
      window.title = utf8FromLatin1(*legacy);
    } else if (auto utf8 = session_->bytes(id, XCB_ATOM_WM_NAME, ewmh.UTF8_STRING)) {
      window.title = *utf8;
    }
    window.pid = pid.value_or(0);
    auto desktop = session_->cardinals(id, ewmh._NET_WM_DESKTOP);
    if (desktop && desktop->size() == 1 && desktop->front() != kAllDesktops) {
      const std::uint32_t index = desktop->front();
      // Desktops count from 0 but are shown from 1: index 2 with only two names becomes "Desktop
      // 3". An empty name falls back in the same way.
      window.workspace = index < names.size() && !names[index].empty()
                             ? names[index]
                             : "Desktop " + std::to_string(index + 1);
    }
    listed.push_back(std::move(window));
  }
  return listed;
}

xcb_timestamp_t X11OpenWindows::serverTime() {
  xcb_connection_t* c = session_->connection();
  // Made on first use and kept for later calls. The event mask is set at creation, so the property
  // change below is already being reported.
  if (clockWindow_ == XCB_WINDOW_NONE) {
    clockWindow_ = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, clockWindow_, session_->root(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  }
  // Appending nothing changes nothing, yet the server reports the change with its time.
  xcb_change_property(c, XCB_PROP_MODE_APPEND, clockWindow_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      0, nullptr);
  xcb_flush(c);
  const auto deadline = std::chrono::steady_clock::now() + kServerTimeWait;
  while (!xcb_connection_has_error(c)) {
    while (auto* event = xcb_poll_for_event(c)) {
      std::optional<xcb_timestamp_t> time;
      // The top bit only marks events sent by another client; masking it leaves the event type.
      if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (notify->window == clockWindow_) time = notify->time;
      }
      // The time has been copied out by now, since the event's memory is released whether or not
      // it matched.
      std::free(event);
      if (time) return *time;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Whole milliseconds are counted, so a remainder below 1 ms ends the wait instead of polling
    // with a zero timeout.
    if (left.count() <= 0) break;
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    ::poll(&fd, 1, static_cast<int>(left.count()));
  }
  return XCB_CURRENT_TIME;
}

void X11OpenWindows::focusWindow(const OpenWindow& window, Focused done) {
  // Posts the failure so that the callback does not run inside focusWindow. It moves `done` away,
  // so it can be used once, and each use returns at once.
  auto fail = [this, &done](std::string why) {
    queue_.post([done = std::move(done), why = std::move(why)] { done(false, why); });
  };
  const auto id = windowOfHandle(window.handle);
  if (!id) return fail("\"" + window.handle + "\" names no X11 window");
  checkWindowManager();
  if (!supported_) return fail("the window manager takes no focus requests");
  auto& ewmh = session_->ewmh();
  const auto clients =
      session_->cardinals(session_->root(), ewmh._NET_CLIENT_LIST, XCB_ATOM_WINDOW);
  // The handle comes from an earlier listing, and the window may have gone since.
  if (!clients || !contains(*clients, *id)) return fail("the window has closed");

  const xcb_timestamp_t time = serverTime();
  const int screen = session_->screenNumber();
  auto desktop = session_->cardinals(*id, ewmh._NET_WM_DESKTOP);
  auto current = session_->cardinals(session_->root(), ewmh._NET_CURRENT_DESKTOP);
  // The desktop is switched only when the window sits on one particular desktop and that is not
  // the current one. If either property is missing, only the activation is requested.
  if (desktop && desktop->size() == 1 && desktop->front() != kAllDesktops && current &&
      current->size() == 1 && current->front() != desktop->front()) {
    xcb_ewmh_request_change_current_desktop(&ewmh, screen, desktop->front(), time);
  }
  // As a pager acting for the user: window managers refuse an application's own request when
  // it looks like focus stealing.
  xcb_ewmh_request_change_active_window(&ewmh, screen, *id, XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, time,
                                        XCB_WINDOW_NONE);
  xcb_flush(session_->connection());
  awaitActive(*id, std::chrono::steady_clock::now() + kFocusDeadline, std::move(done));
}

void X11OpenWindows::awaitActive(xcb_window_t window,
                                 std::chrono::steady_clock::time_point deadline, Focused done) {
  // Tested before the deadline, so a window that is active at the last look still counts as a
  // success.
  if (activeWindow() == window) {
    queue_.post([done = std::move(done)] { done(true, {}); });
    return;
  }
  if (std::chrono::steady_clock::now() >= deadline) {
    queue_.post([done = std::move(done)] {
      done(false, "the window manager did not make the window active");
    });
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // Each look queues the next rather than blocking the main thread: 3000 ms at 25 ms steps makes
  // about 120 looks at most. The lambda is mutable so that `done` can be moved on to the next one.
  queue_.postAfter(kFocusPoll, [this, alive, window, deadline, done = std::move(done)]() mutable {
    auto still = alive.lock();
    if (!still || !*still) {
      done(false, "Orvik's connection to the X server has closed");
      return;
    }
    awaitActive(window, deadline, std::move(done));
  });
}

}  // namespace orvik
