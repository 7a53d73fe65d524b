/*
 * Times one calculate call per iteration for seven kinds of query, from a plain word to a currency
 * conversion. The calculator and the rates are built before the timed loop, so their construction
 * is not part of the measured time.
 */
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "calculator/Calculator.h"

namespace orvik {
namespace {

// One keystroke's worth of calculator work: the palette asks for every query text it sees.
void BM_Calculate(benchmark::State& state, std::string query, bool withRates) {
  const Calculator calculator("en_US");
  std::optional<CurrencyRates> rates;
  // Only the currency case asks for rates; the others hand calculate an empty optional.
  if (withRates) {
    rates.emplace();
    rates->perEuro = {{"EUR", 1.0},    {"USD", 1.0812},  {"GBP", 0.8534},  {"JPY", 161.25},
                      {"CHF", 0.9587}, {"SEK", 11.3405}, {"NOK", 11.6580}, {"PLN", 4.3123}};
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(calculator.calculate(query, rates, "EUR"));
}

BENCHMARK_CAPTURE(BM_Calculate, word, std::string("safari"), false);
BENCHMARK_CAPTURE(BM_Calculate, phrase,
                  std::string("open the quarterly planning report for marketing in google docs"),
                  false);
BENCHMARK_CAPTURE(BM_Calculate, wordWithDigits, std::string("ios 17.2 release notes"), false);
BENCHMARK_CAPTURE(BM_Calculate, arithmetic, std::string("12*(3+4) + 10%"), false);
BENCHMARK_CAPTURE(BM_Calculate, units, std::string("5 km in mi"), false);
BENCHMARK_CAPTURE(BM_Calculate, currency, std::string("10 usd in gbp"), true);
// The escapes are the signs × and − (U+2212), so both operators here take more than one byte in
// UTF-8.
BENCHMARK_CAPTURE(BM_Calculate, nonAscii, std::string("2 \u00D7 3 \u2212 1"), false);

}  // namespace
}  // namespace orvik
