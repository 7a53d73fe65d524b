// Feeds arbitrary query text to the calculator, with and without currency rates, and checks what
// can be checked without a second implementation: whatever comes back is a finite number in both
// texts, and a text the evaluator accepts is one the tokenizer accepted.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "calculator/Calculator.h"
#include "calculator/Evaluator.h"

namespace {

using orvik::Calculation;

const orvik::Calculator& calculator() {
  static const orvik::Calculator instance("de_DE");
  return instance;
}

const std::optional<orvik::CurrencyRates>& rates() {
  static const std::optional<orvik::CurrencyRates> instance = [] {
    orvik::CurrencyRates loaded;
    loaded.perEuro = {{"EUR", 1.0}, {"USD", 1.1}, {"GBP", 0.85}, {"JPY", 160.0}, {"TNY", 1e-300}};
    return loaded;
  }();
  return instance;
}

void check(bool condition, const char* what) {
  if (!condition) {
    __builtin_printf("calculate_fuzzer: %s\n", what);
    std::abort();
  }
}

// The copy text is a plain number: optional "-", digits, optional "." and digits.
std::optional<double> parseCopy(std::string_view copy) {
  if (copy.empty()) return std::nullopt;
  for (char c : copy) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(copy.data(), copy.data() + copy.size(), value);
  if (error != std::errc() || end != copy.data() + copy.size()) return std::nullopt;
  return value;
}

void checkResult(const std::optional<Calculation>& result) {
  if (!result) return;
  static bool checkingRoundTrip = false;
  // A conversion waiting for rates has nothing to show or copy yet: the palette explains why.
  if (result->awaitsRates) {
    check(result->copyValue.empty(), "a conversion without rates offers a copy");
    return;
  }
  check(!result->display.empty(), "empty display");
  const auto copied = parseCopy(result->copyValue);
  check(copied.has_value(), "copy text is not a plain number");
  check(std::isfinite(*copied), "copy text is not finite");
  for (std::string_view infinite : {"\u221E", "NaN", "nan", "inf"}) {
    check(result->display.find(infinite) == std::string::npos, "display shows a non-number");
  }
  // What Return copies must read back as the same number when typed into the palette.
  if (checkingRoundTrip) return;
  checkingRoundTrip = true;
  const auto again = calculator().calculate("(" + result->copyValue + ") * 1", std::nullopt, "EUR");
  check(again.has_value(), "copied number does not calculate");
  check(parseCopy(again->copyValue) == copied, "copied number does not read back");
  checkingRoundTrip = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto tokens = orvik::Evaluator::tokenize(text);
  if (tokens) {
    check(!tokens->empty(), "tokenize gave an empty list");
    const auto value = orvik::Evaluator::evaluate(*tokens);
    if (value) check(std::isfinite(*value), "evaluate gave a non-finite value");
  }

  const auto withoutRates = calculator().calculate(text, std::nullopt, "EUR");
  checkResult(withoutRates);
  const auto withRates = calculator().calculate(text, rates(), "USD");
  checkResult(withRates);

  // Arithmetic and units never depend on rates or the default currency; a conversion waiting for
  // rates becomes a result once they come.
  if (withoutRates && !withoutRates->awaitsRates)
    check(withRates == withoutRates, "rates changed a result without currencies");
  return 0;
}
