#pragma once

#include <optional>
#include <string>

#include "platform/AppearanceService.h"

namespace orvik::testing {

// A desktop whose appearance the test sets; toggling flips it unless told to fail.
class FakeAppearance : public AppearanceService {
 public:
  bool isDark() const override {
    ++reads_;
    return dark_;
  }
  std::optional<std::string> toggle() override {
    ++toggles_;
    if (failure_) return failure_;
    dark_ = !dark_;
    return std::nullopt;
  }

  void setDark(bool dark) { dark_ = dark; }
  void failTogglesWith(std::optional<std::string> failure) { failure_ = std::move(failure); }
  int toggles() const { return toggles_; }
  int reads() const { return reads_; }

 private:
  bool dark_ = false;
  int toggles_ = 0;
  mutable int reads_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace orvik::testing
