#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "calculator/Calculation.h"
#include "calculator/CurrencyRates.h"

namespace orvik {

class Defaults;

// The setting that names the currency a bare amount ("10 usd") converts to, and its value when
// the user never chose one.
inline constexpr std::string_view kDefaultCurrencyKey = "defaultCurrency";
inline constexpr std::string_view kFallbackCurrency = "EUR";

// Decides whether a palette query is a calculation and, if so, computes its two texts:
// arithmetic with percentages ("200 + 10%"), units ("5 km in mi") and currencies ("10 usd in
// gbp", or "10 usd" into the default currency). Lives on the main thread and owns the number
// formatter for the user's locale, made once, at the first number shown, rather than per
// keystroke.
class Calculator {
 public:
  // An ICU locale name ("en_US", "de_DE"); POSIX forms such as "nl_NL.UTF-8" are accepted.
  explicit Calculator(std::string icuLocale);
  ~Calculator();
  Calculator(Calculator&&) noexcept;
  Calculator& operator=(Calculator&&) noexcept;

  // Nothing for every query that is no calculation: a word, a bare number ("42"), a unit or
  // currency that cannot be converted, an expression that does not evaluate. A conversion
  // between reference currencies ("12 usd in eur", or "12 usd" alone) while `rates` is absent
  // gives a calculation that `awaitsRates`, with no texts: the caller says why.
  std::optional<Calculation> calculate(std::string_view query,
                                       const std::optional<CurrencyRates>& rates,
                                       std::string_view defaultCurrency) const;
  // The same, with the default currency read from the settings only when a query needs it.
  std::optional<Calculation> calculate(std::string_view query,
                                       const std::optional<CurrencyRates>& rates,
                                       const Defaults& defaults) const;

  // `amount` of the unit or currency `sourceWord` expressed in `targetWord`. Two units convert
  // only within one dimension; otherwise both words must be currencies with loaded rates.
  std::optional<Calculation> convert(double amount, std::string_view sourceWord,
                                     std::string_view targetWord,
                                     const std::optional<CurrencyRates>& rates) const;

  // The value as the user reads it: the locale's grouping and decimal mark, at most four
  // fraction digits rounded half to even.
  std::string displayString(double value) const;

 private:
  class Formatter;
  // Made at the first number shown: ICU's number formatting is a large body of code and data,
  // which a launcher that has not calculated yet need not load.
  std::string icuLocale_;
  mutable std::unique_ptr<Formatter> formatter_;
};

// A query cut at its rightmost connective word ("in", "to", "naar", "as"; never the first or
// last word): "5 km in mi" is ("5 km", "mi"). Without one the query stays whole.
struct SplitQuery {
  std::string expression;
  std::optional<std::string> target;
  bool operator==(const SplitQuery&) const = default;
};
SplitQuery splitTarget(std::string_view query);

// The plain number put on the clipboard: locale-free, no grouping. Integers below 1e15 print
// whole; anything else with up to six fraction digits and no trailing zeros.
std::string copyString(double value);

}  // namespace orvik
