#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Defaults.h"

namespace orvik {

// The searches offered when nothing matches, as the Quicklinks tab sets them: whether they are
// offered, and the web search's engine. Reads and writes the settings directly, so the palette
// sees a change at its next keystroke. Main thread; the settings outlive it.
class FallbackSettings {
 public:
  explicit FallbackSettings(Defaults& defaults) : defaults_(defaults) {}

  bool enabled() const;
  void setEnabled(bool on);
  // The engine's URL template as the user set it; empty while the default is used.
  std::string engine() const;
  // An empty text goes back to the default engine.
  void setEngine(std::string_view urlTemplate);
  // The engine in use, shown where the user has set none.
  static std::string_view defaultEngine();
  // Why the engine in use offers no web search, if it does not: it has no slot for the text.
  std::optional<std::string_view> engineWarning() const;

 private:
  Defaults& defaults_;
};

}  // namespace orvik
