/*
 * Turns the window-list and focus calls into single request-and-reply exchanges on sway's socket.
 * Each method builds its message with swayRequest, lets swayReplyLength tell the exchange when the
 * reply is whole, and hands the payload to the matching parser. The callbacks use `this`, so they
 * rely on requests_ ending the exchanges together with the object. Failures are logged here and
 * still passed on to the caller.
 */
#include "linux/SwayOpenWindows.h"

#include <chrono>

#include "linux/LocalSocketExchange.h"
#include "linux/SwayIpc.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;

// sway answers from its main loop at once; this only ends a wait on a compositor that hangs.
constexpr auto kTimeLimit = 2s;

QByteArray bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SwayOpenWindows::SwayOpenWindows(Log& log, QString socketPath, std::int64_t ownPid)
    : log_(log), socketPath_(std::move(socketPath)), ownPid_(ownPid) {}

SwayOpenWindows::~SwayOpenWindows() = default;

void SwayOpenWindows::listWindows(Listed done) {
  LocalSocketExchange::send(
      requests_, socketPath_, bytes(swayRequest(SwayMessage::getTree, {})), swayReplyLength,
      kTimeLimit,
      [this, done = std::move(done)](std::optional<std::string> answer, std::string error) {
        if (!answer) {
          log_.error(LogCategory::window, "sway did not list its windows: {}", error);
          return done({});
        }
        auto windows = swayWindowsFromTree(swayReplyPayload(*answer), ownPid_);
        if (!windows) {
          log_.error(LogCategory::window, "sway's window tree could not be read");
          return done({});
        }
        done(std::move(*windows));
      });
}

void SwayOpenWindows::focusWindow(const OpenWindow& window, Focused done) {
  // Checked before anything is sent: 1 to 18 digits pass, so "42" becomes "[con_id=42] focus",
  // while "" and "-1" give no command.
  auto command = swayFocusCommand(window.handle);
  if (!command) {
    log_.error(LogCategory::window, "Not a sway window: {}", window.handle);
    // Still answered from the main queue, as the interface promises.
    QMetaObject::invokeMethod(
        &requests_, [done = std::move(done)] { done(false, "not a sway window"); },
        Qt::QueuedConnection);
    return;
  }
  // The title is copied into the callback because `window` is only a reference and may be gone
  // when the answer comes.
  LocalSocketExchange::send(
      requests_, socketPath_, bytes(swayRequest(SwayMessage::runCommand, *command)),
      swayReplyLength, kTimeLimit,
      [this, title = window.title, done = std::move(done)](std::optional<std::string> answer,
                                                           std::string error) {
        if (!answer) {
          log_.error(LogCategory::window, "sway did not answer the focus request for \"{}\": {}",
                     title, error);
          return done(false, error);
        }
        // A reply is not yet a success, since sway reports a refusal inside the payload:
        // [{"success":false}] ends here as "sway refused the command".
        SwayCommandResult result = swayCommandResult(swayReplyPayload(*answer));
        if (!result.succeeded) {
          log_.error(LogCategory::window, "sway did not focus \"{}\": {}", title, result.error);
          return done(false, result.error);
        }
        log_.info(LogCategory::window, "sway focused \"{}\"", title);
        done(true, {});
      });
}

}  // namespace orvik
