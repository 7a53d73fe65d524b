#pragma once

#include <optional>
#include <string_view>

#include "calculator/CurrencyRates.h"

namespace orvik {

// `amount` of currency `from` in currency `to`, through the euro. The codes are upper-cased
// here. Nothing when either code has no rate, the source rate is zero, or the result is not a
// finite number. Any thread.
std::optional<double> convertCurrency(double amount, std::string_view from, std::string_view to,
                                      const CurrencyRates& rates);

}  // namespace orvik
