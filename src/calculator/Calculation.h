#pragma once

#include <string>

namespace orvik {

// A calculator result: what the row shows and what Return copies.
struct Calculation {
  std::string display;
  std::string copyValue;
  // A second line under `display`; empty for a result.
  std::string note = {};
  // The text converts currencies, but no rates are held yet: there is nothing to copy, and the
  // row says so instead of showing a result.
  bool awaitsRates = false;
  bool operator==(const Calculation&) const = default;
};

}  // namespace orvik
