#pragma once

#include <string>

namespace orvik {

// A calculator result: what the row shows and what Return copies.
struct Calculation {
  std::string display;
  std::string copyValue;
  bool operator==(const Calculation&) const = default;
};

}  // namespace orvik
