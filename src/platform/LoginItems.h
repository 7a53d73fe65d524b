#pragma once

#include <optional>
#include <string>

namespace orvik {

// Whether Orvik starts when the user logs in.
enum class LoginItemStatus {
  notRegistered,     // nothing makes Orvik start at login
  enabled,           // Orvik starts at login
  requiresApproval,  // registered, but switched off in the desktop's startup settings
  notFound,          // not registered, and no installed Orvik to register
};

// Starting Orvik at login. Every answer is read afresh from the desktop; nothing is cached.
// Main thread.
class LoginItems {
 public:
  virtual ~LoginItems() = default;
  virtual LoginItemStatus status() const = 0;
  // Each returns a readable description of the failure, or nothing when it worked.
  [[nodiscard]] virtual std::optional<std::string> registerLoginItem() = 0;
  [[nodiscard]] virtual std::optional<std::string> unregisterLoginItem() = 0;
  // Whether this copy of Orvik runs from where an installation puts it, rather than from a build
  // folder that may be cleaned away under a registration pointing at it.
  virtual bool runsFromInstalledLocation() const = 0;
  // Shows the desktop's own list of what starts at login.
  virtual void openStartupSettings() = 0;
};

}  // namespace orvik
