/*
 * Checks currency conversion on its own, without query parsing: codes match in any case, and an
 * unusable rate gives no amount.
 */
#include "calculator/CurrencyConversion.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

CurrencyRates sampleRates() {
  CurrencyRates rates;
  // ZZZ and TNY are there for the failing cases: a zero rate cannot be divided by, and a tiny one
  // makes the quotient explode.
  rates.perEuro = {{"EUR", 1.0}, {"USD", 1.1}, {"GBP", 0.85}, {"ZZZ", 0.0}, {"TNY", 1e-300}};
  return rates;
}

TEST(CurrencyConversionTest, ConvertsThroughTheEuroWithCodesInAnyCase) {
  const CurrencyRates rates = sampleRates();
  // 11 / 1.1 gives 10 euros, and 10 * 0.85 gives 8.5.
  EXPECT_DOUBLE_EQ(*convertCurrency(11, "USD", "GBP", rates), 8.5);
  EXPECT_DOUBLE_EQ(*convertCurrency(11, "usd", "gBp", rates), 8.5);
  EXPECT_DOUBLE_EQ(*convertCurrency(10, "eur", "usd", rates), 11);
  EXPECT_DOUBLE_EQ(*convertCurrency(10, "usd", "usd", rates), 10);
}

TEST(CurrencyConversionTest, GivesNothingWithoutAUsableRate) {
  const CurrencyRates rates = sampleRates();
  EXPECT_EQ(convertCurrency(10, "usd", "xyz", rates), std::nullopt);
  EXPECT_EQ(convertCurrency(10, "xyz", "usd", rates), std::nullopt);
  EXPECT_EQ(convertCurrency(10, "zzz", "usd", rates), std::nullopt);
  // 1e300 / 1e-300 would be 1e600, far beyond a double's range.
  EXPECT_EQ(convertCurrency(10, "usd", "gbp", CurrencyRates{}), std::nullopt);
  // A rate small enough to overflow the division yields no infinite amount.
  EXPECT_EQ(convertCurrency(1e300, "tny", "usd", rates), std::nullopt);
}

}  // namespace
}  // namespace orvik
