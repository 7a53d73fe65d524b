#include "calculator/CurrencyConversion.h"

#include <cmath>
#include <string>

#include "text/TextCase.h"

namespace orvik {

std::optional<double> convertCurrency(double amount, std::string_view from, std::string_view to,
                                      const CurrencyRates& rates) {
  const auto source = rates.perEuro.find(upperCased(from));
  const auto target = rates.perEuro.find(upperCased(to));
  if (source == rates.perEuro.end() || target == rates.perEuro.end()) return std::nullopt;
  if (source->second == 0.0) return std::nullopt;
  const double result = amount / source->second * target->second;
  // A tiny stored rate can overflow the division; an infinity is no amount of money.
  if (!std::isfinite(result)) return std::nullopt;
  return result;
}

}  // namespace orvik
