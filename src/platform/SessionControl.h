#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// What the user can do to the session from the palette. Raw values appear in row ids
// ("session:shutDown").
enum class SessionAction { lock, logOut, suspend, hibernate, restart, shutDown };

inline constexpr std::array<SessionAction, 6> kAllSessionActions = {
    SessionAction::lock,      SessionAction::logOut,  SessionAction::suspend,
    SessionAction::hibernate, SessionAction::restart, SessionAction::shutDown,
};

constexpr std::string_view rawValue(SessionAction action) {
  switch (action) {
    case SessionAction::lock:
      return "lock";
    case SessionAction::logOut:
      return "logOut";
    case SessionAction::suspend:
      return "suspend";
    case SessionAction::hibernate:
      return "hibernate";
    case SessionAction::restart:
      return "restart";
    case SessionAction::shutDown:
      return "shutDown";
  }
  return "lock";
}

constexpr std::string_view title(SessionAction action) {
  switch (action) {
    case SessionAction::lock:
      return "Lock Screen";
    case SessionAction::logOut:
      return "Log Out";
    case SessionAction::suspend:
      return "Suspend";
    case SessionAction::hibernate:
      return "Hibernate";
    case SessionAction::restart:
      return "Restart";
    case SessionAction::shutDown:
      return "Shut Down";
  }
  return "Lock Screen";
}

// Locks, logs out, suspends, restarts or powers off through the desktop and the system's login
// manager. Main thread; every callback runs later, from the main queue, exactly once.
class SessionControl {
 public:
  // The actions the system says are possible now, in `kAllSessionActions` order.
  using Possible = std::function<void(std::vector<SessionAction> actions)>;
  // `confirmed` only when the call answered success; otherwise `detail` says what refused it, in
  // words fit for the palette's row.
  using Done = std::function<void(bool confirmed, std::string detail)>;

  virtual ~SessionControl() = default;
  // Asks the system afresh. Nothing answering counts as not possible.
  virtual void askPossible(Possible done) = 0;
  // Performs `action`, letting the system ask the user for a password where it needs one.
  virtual void perform(SessionAction action, Done done) = 0;
};

}  // namespace orvik
