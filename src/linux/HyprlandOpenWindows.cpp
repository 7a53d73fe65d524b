/*
 * Lists and focuses windows by sending text requests to Hyprland's socket and passing the replies
 * to the parsers in HyprlandReplies. Each operation reports through its completion callback, and
 * failures are logged here before the caller hears of them. Requests are tied to `requests_`, the
 * object whose lifetime bounds them.
 */
#include "linux/HyprlandOpenWindows.h"

#include <QFileInfo>
#include <chrono>

#include "linux/HyprlandReplies.h"
#include "linux/LocalSocketExchange.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;

// Hyprland answers from its main loop at once; this only ends a wait on one that hangs.
constexpr auto kTimeLimit = 2s;

// Strips trailing newlines and spaces so that a reply can be compared exactly and logged on one
// line.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace

HyprlandOpenWindows::HyprlandOpenWindows(Log& log, QStringList socketPaths, std::int64_t ownPid)
    : log_(log), socketPaths_(std::move(socketPaths)), ownPid_(ownPid) {}

HyprlandOpenWindows::~HyprlandOpenWindows() = default;

// Evaluated for each request, so a socket that appears later is picked up without recreating the
// object.
QString HyprlandOpenWindows::socketPath() const {
  for (const QString& path : socketPaths_)
    if (QFileInfo::exists(path)) return path;
  // None exists: the first is tried, and the failure names it.
  return socketPaths_.value(0);
}

void HyprlandOpenWindows::listWindows(Listed done) {
  LocalSocketExchange::send(
      requests_, socketPath(), "j/clients", nullptr, kTimeLimit,
      [this, done = std::move(done)](std::optional<std::string> answer, std::string error) {
        if (!answer) {
          log_.error(LogCategory::window, "Hyprland did not list its windows: {}", error);
          // Failure reaches the caller as an empty list, the same as having no windows; only the
          // log tells them apart.
          return done({});
        }
        auto windows = hyprlandWindowsFromClients(*answer, ownPid_);
        if (!windows) {
          // At most 200 bytes of the answer go into the log, since a window list can be long.
          log_.error(LogCategory::window, "Hyprland's window list could not be read: {}",
                     trimmed(answer->substr(0, 200)));
          return done({});
        }
        done(std::move(*windows));
      });
}

void HyprlandOpenWindows::focusWindow(const OpenWindow& window, Focused done) {
  auto request = hyprlandFocusRequest(window.handle);
  if (!request) {
    log_.error(LogCategory::window, "Not a Hyprland window: {}", window.handle);
    // Queued so that `done` runs after this function has returned, as it would for an answered
    // request. With `requests_` as context, the call is dropped if that object is destroyed first.
    QMetaObject::invokeMethod(
        &requests_, [done = std::move(done)] { done(false, "not a Hyprland window"); },
        Qt::QueuedConnection);
    return;
  }
  LocalSocketExchange::send(
      requests_, socketPath(), QByteArray::fromStdString(*request), nullptr, kTimeLimit,
      [this, title = window.title, done = std::move(done)](std::optional<std::string> answer,
                                                           std::string error) {
        if (!answer) {
          log_.error(LogCategory::window,
                     "Hyprland did not answer the focus request for \"{}\": {}", title, error);
          return done(false, error);
        }
        const std::string reply = trimmed(*answer);
        // Only an exact "ok" counts as success; any other text is passed on as the reason.
        if (reply != "ok") {
          const std::string detail = reply.empty() ? "Hyprland gave no answer" : reply;
          log_.error(LogCategory::window, "Hyprland did not focus \"{}\": {}", title, detail);
          return done(false, detail);
        }
        log_.info(LogCategory::window, "Hyprland focused \"{}\"", title);
        done(true, {});
      });
}

}  // namespace orvik
