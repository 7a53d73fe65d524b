#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/OpenWindows.h"

namespace orvik::testing {

// Other applications' windows as a script: each listing is kept until the test answers it, and
// each focus request is recorded and answered with `focusConfirmed`.
class ScriptedOpenWindows : public OpenWindows {
 public:
  bool supportsWindowList() const override { return supported; }
  void listWindows(Listed done) override { listings.push_back(std::move(done)); }
  void focusWindow(const OpenWindow& window, Focused done) override {
    focused.push_back(window.handle);
    if (focusConfirmed) {
      done(true, {});
    } else {
      done(false, "the window has closed");
    }
  }

  // Answers the `index`th listing asked (the last when none is given) with `windows`.
  void answer(std::vector<OpenWindow> windows, std::optional<std::size_t> index = std::nullopt) {
    listings.at(index.value_or(listings.size() - 1))(std::move(windows));
  }

  bool supported = true;
  bool focusConfirmed = true;
  std::vector<Listed> listings;
  std::vector<std::string> focused;
};

}  // namespace orvik::testing
