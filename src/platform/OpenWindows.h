#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// The title of the palette's window. A compositor script tells the palette from Orvik's other
// windows by it (Orvik's own windows are never listed).
inline constexpr std::string_view kPaletteWindowTitle = "Orvik";

// One top-level window of another application, as the desktop lists it. A plain value.
struct OpenWindow {
  // The desktop's own name for the window, enough to focus it again: an X11 window ID, a sway
  // container ID, a Hyprland address, a KWin internal ID. Opaque outside the adapter.
  std::string handle;
  std::string title;
  // What names the application: X11's WM_CLASS class, or the Wayland app id.
  std::string appClass;
  // X11's WM_CLASS instance; empty on Wayland.
  std::string appInstance;
  // The owning process; 0 when the desktop does not say.
  std::int64_t pid = 0;
  // The workspace as the desktop names it ("1", "Desktop 2"); empty when the window is on all.
  std::string workspace;

  bool operator==(const OpenWindow&) const = default;
};

// Lists other applications' windows and brings one to the front, where the desktop allows it.
// Main thread; answers come back later from the main queue.
class OpenWindows {
 public:
  // Most recently used first. Orvik's own windows are never listed. Empty when the desktop did
  // not answer (the adapter logs why).
  using Listed = std::function<void(std::vector<OpenWindow> windows)>;
  // `confirmed` only when the desktop said the window was focused (or accepted the request, where
  // that is all it says); otherwise `detail` says why not.
  using Focused = std::function<void(bool confirmed, std::string detail)>;

  virtual ~OpenWindows() = default;
  // Whether this desktop lets Orvik list and focus other applications' windows at all. Where it
  // does not, window rows and switching to a running application are not offered.
  virtual bool supportsWindowList() const = 0;
  // Asks for the current windows. `done` always runs, once, from the main queue.
  virtual void listWindows(Listed done) = 0;
  // Focuses `window`, switching workspaces where needed. `done` always runs, once, from the main
  // queue.
  virtual void focusWindow(const OpenWindow& window, Focused done) = 0;
};

}  // namespace orvik
