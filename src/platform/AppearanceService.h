#pragma once

#include <optional>
#include <string>

namespace orvik {

// The desktop's light/dark appearance.
class AppearanceService {
 public:
  virtual ~AppearanceService() = default;
  // Whether the desktop is dark right now. Main thread.
  virtual bool isDark() const = 0;
  // Switches between light and dark. Runs on a worker thread; returns a description of the
  // failure, or nothing on success.
  [[nodiscard]] virtual std::optional<std::string> toggle() = 0;
};

}  // namespace orvik
