#pragma once

#include <map>
#include <string>

#include "platform/Clock.h"

namespace orvik {

// Euro reference rates: for each three-letter code, how many units one euro buys.
struct CurrencyRates {
  WallTime fetched;
  std::map<std::string, double> perEuro;
  bool operator==(const CurrencyRates&) const = default;
};

}  // namespace orvik
