/*
 * Checks the calculator from typed query to finished result: arithmetic, unit conversions and
 * currency conversions, each with a localized display text and a plain copy text. A query that is
 * no calculation must give no value, whereas a currency query made before rates are loaded gives a
 * Calculation flagged as waiting. Most checks run through a table of queries and one comparing
 * helper. The last two tests cover the helpers splitTarget, which separates the amount from the
 * conversion target, and copyString, which prints the copy text.
 */
#include "calculator/Calculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "support/MemoryDefaults.h"

namespace orvik {

// GoogleTest finds this printer through the namespace of Calculation, so it has to stay in orvik
// itself: inside the unnamed namespace, argument-dependent lookup would miss it and failures would
// lose this readable form.
void PrintTo(const Calculation& calculation, std::ostream* out) {
  *out << "\"" << calculation.display << "\" / \"" << calculation.copyValue << "\"";
  // A waiting result may have two empty texts, so the flag is printed to keep it recognizable in a
  // failure message.
  if (calculation.awaitsRates) *out << " (awaits rates)";
}

namespace {

struct Case {
  std::string query;
  std::optional<Calculation> expected;  // nothing: the query is no calculation
};

// Runs each query with the same rates and default currency. Leaving out the rates means that none
// are loaded, which is different from passing an empty table.
void expectResults(const Calculator& calculator, const std::vector<Case>& cases,
                   const std::optional<CurrencyRates>& rates = std::nullopt,
                   std::string_view defaultCurrency = "EUR") {
  for (const auto& c : cases) {
    const auto result = calculator.calculate(c.query, rates, defaultCurrency);
    // The whole optional is compared, so display, copy text and the waiting flag are checked
    // together, as is the absence of a result.
    EXPECT_EQ(result, c.expected) << "query \"" << c.query << "\"";
  }
}

CurrencyRates sampleRates() {
  CurrencyRates rates;
  // Rates are units per one euro, so a conversion divides by the source rate and multiplies by the
  // target rate: 11 USD / 1.1 * 0.85 = 8.5 GBP.
  rates.perEuro = {{"EUR", 1.0}, {"USD", 1.1}, {"GBP", 0.85}, {"JPY", 160.0}};
  return rates;
}

class CalculatorTest : public ::testing::Test {
 protected:
  Calculator english{"en_US"};
};

TEST_F(CalculatorTest, ArithmeticShowsLocalizedDisplayAndPlainCopy) {
  // Display keeps up to four fraction digits with grouping, copy up to six without, and both drop
  // trailing zeros. A percentage after plus or minus is taken of the left side: 12 * (3 + 4) is
  // 84, 10% of it is 8.4, giving 92.4. A comma is read as a decimal separator even in the English
  // locale, so "1,5 * 2" is 3. A sign is enough to make "-42" a calculation.
  expectResults(english, {
                             {"2+2", Calculation{"4", "4"}},
                             {"1/3", Calculation{"0.3333", "0.333333"}},
                             {"2/3", Calculation{"0.6667", "0.666667"}},
                             {"1000*1000", Calculation{"1,000,000", "1000000"}},
                             {"-42", Calculation{"-42", "-42"}},
                             {"+42", Calculation{"42", "42"}},
                             {"12*(3+4) + 10%", Calculation{"92.4", "92.4"}},
                             {"15% of 200", Calculation{"30", "30"}},
                             {"20 - 5%", Calculation{"19", "19"}},
                             {"2^10", Calculation{"1,024", "1024"}},
                             {"0.1+0.2", Calculation{"0.3", "0.3"}},
                             {"1,5 * 2", Calculation{"3", "3"}},
                             {"3 x 4", Calculation{"12", "12"}},
                             {"123.4567891 * 1", Calculation{"123.4568", "123.456789"}},
                             {"10^20 + 0",
                              Calculation{"100,000,000,000,000,000,000", "100000000000000000000"}},
                             {"2.5 * 10^-7", Calculation{"0", "0"}},
                             // Half to even at the fourth fraction digit.
                             {"0.00015 + 0", Calculation{"0.0002", "0.00015"}},
                             {"0.00025 + 0", Calculation{"0.0002", "0.00025"}},
                             // Horizontal space around the query is trimmed, not line breaks.
                             {" \t2+2\u00A0\u2003", Calculation{"4", "4"}},
                         });
}

TEST_F(CalculatorTest, QueriesThatAreNoCalculationGiveNothing) {
  // Everything here must come back empty, so that ordinary search text does not turn into a
  // result. Some rows are refused although they can be computed: "42" and "(42)" contain nothing
  // to work out. In "5 in cm" the "in" is taken as the connective, which leaves an amount without
  // a unit. "1/0", "10^400" and "(-8)^(1/3)" have no finite real result.
  expectResults(english, {
                             {"", std::nullopt},
                             {" \t ", std::nullopt},
                             {"safari", std::nullopt},
                             {"open the quarterly report in google docs", std::nullopt},
                             // A bare number is no calculation, nor is a lone percentage.
                             {"42", std::nullopt},
                             {"(42)", std::nullopt},
                             {"3.5", std::nullopt},
                             {"10%", std::nullopt},
                             // Words and numbers that only look like arithmetic.
                             {"route 66", std::nullopt},
                             {"ios 17.2", std::nullopt},
                             {"1password", std::nullopt},
                             {"7zip", std::nullopt},
                             {"what is 2+2", std::nullopt},
                             {"2 + 2 =", std::nullopt},
                             {"10:30", std::nullopt},
                             {"1e3", std::nullopt},
                             {"1/0", std::nullopt},
                             {"10^400", std::nullopt},
                             {"(-8)^(1/3)", std::nullopt},
                             {"usd", std::nullopt},
                             {"5 in cm", std::nullopt},
                         });
}

TEST(CalculatorLocaleTest, DisplayFollowsTheLocaleAndCopyNeverDoes) {
  struct LocaleCase {
    std::string locale;
    std::string query;
    Calculation expected;
  };
  // The locale changes the decimal and grouping signs of the display, while the copy text keeps a
  // point and no grouping. The unit symbol appears in the display alone. A locale name with an
  // encoding suffix must work like the one without it.
  const std::vector<LocaleCase> cases = {
      {"de_DE", "1234,5 + 0", {"1.234,5", "1234.5"}},
      {"nl_NL", "1234,5 + 0", {"1.234,5", "1234.5"}},
      {"de_DE", "-1234567,891 * 1", {"-1.234.567,891", "-1234567.891"}},
      {"nl_NL", "1/3", {"0,3333", "0.333333"}},
      {"de_DE", "5 km in mi", {"3,1069 mi", "3.106856"}},
      {"de_DE.UTF-8", "1000 * 1000", {"1.000.000", "1000000"}},
      {"en_US", "1234.5 + 0", {"1,234.5", "1234.5"}},
  };
  for (const auto& c : cases) {
    // The locale is given at construction, so each row needs its own calculator.
    const Calculator calculator(c.locale);
    EXPECT_EQ(calculator.calculate(c.query, std::nullopt, "EUR"), c.expected)
        << c.locale << " " << c.query;
  }
}

TEST_F(CalculatorTest, ConvertsUnitsWithinOneDimension) {
  // The amount can be an expression, as in "(2+3) km in m", and the rightmost connective marks the
  // target, which lets "1 in in cm" read the first "in" as inches. Temperatures need an offset as
  // well as a factor: (100 - 32) * 5 / 9 = 37.7778. Byte units keep powers of 1024 apart from
  // powers of 1000, so 1 GiB is 1073.741824 MB. An amount without a target, such as "5 km", gives
  // nothing, since units have no default target.
  expectResults(english, {
                             {"5 km in mi", Calculation{"3.1069 mi", "3.106856"}},
                             {"5 KM IN MI", Calculation{"3.1069 mi", "3.106856"}},
                             {"5 km to mi", Calculation{"3.1069 mi", "3.106856"}},
                             {"5 km naar m", Calculation{"5,000 m", "5000"}},
                             {"5 km as m", Calculation{"5,000 m", "5000"}},
                             {"5   km   in   m", Calculation{"5,000 m", "5000"}},
                             {"(2+3) km in m", Calculation{"5,000 m", "5000"}},
                             {"1 in in cm", Calculation{"2.54 cm", "2.54"}},
                             {"1 in to cm", Calculation{"2.54 cm", "2.54"}},
                             {"1 inch to cm", Calculation{"2.54 cm", "2.54"}},
                             {"180 lb to kg", Calculation{"81.6466 kg", "81.646627"}},
                             {"1 mile in ft", Calculation{"5,280 ft", "5280"}},
                             {"100 f in c", Calculation{"37.7778 \u00B0C", "37.777778"}},
                             {"0 c in f", Calculation{"32 \u00B0F", "32"}},
                             {"-40 c in f", Calculation{"-40 \u00B0F", "-40"}},
                             {"0 c in kelvin", Calculation{"273.15 K", "273.15"}},
                             {"1 gib in mb", Calculation{"1,073.7418 MB", "1073.741824"}},
                             {"1 gb in mib", Calculation{"953.6743 MiB", "953.674316"}},
                             {"3 gib in mb", Calculation{"3,221.2255 MB", "3221.225472"}},
                             {"90 min in hours", Calculation{"1.5 hr", "1.5"}},
                             {"2 h to min", Calculation{"120 min", "120"}},
                             {"1 gal in l", Calculation{"3.7854 L", "3.785412"}},
                             {"500 ml in l", Calculation{"0.5 L", "0.5"}},
                             {"1 ton in lb", Calculation{"2,204.6226 lb", "2204.622622"}},
                             {"10 kb in bytes", Calculation{"10,000 B", "10000"}},
                             // Words that are no alias, different dimensions, missing parts.
                             {"5 kilometers to miles", std::nullopt},
                             {"0 c in k", std::nullopt},
                             {"5 kg in m", std::nullopt},
                             {"5 kg to m", std::nullopt},
                             {"1 hour in l", std::nullopt},
                             {"3 m in", std::nullopt},
                             {"5 km", std::nullopt},
                             {"5 km in square meters", std::nullopt},
                             {"in 5 km", std::nullopt},
                             // The amount fits a double but the converted one would not.
                             {"10^308 km in mm", std::nullopt},
                         });
}

TEST_F(CalculatorTest, ConvertsCurrenciesThroughLoadedRates) {
  const std::optional<CurrencyRates> rates = sampleRates();
  // An amount without a target goes to the default currency, here EUR: 10 / 1.1 = 9.0909. The same
  // route from EUR to EUR gives nothing, because there is no conversion to show, but naming the
  // target explicitly, as in "10 usd in usd", still answers. A unit and a currency never mix in
  // these rows.
  expectResults(english,
                {
                    {"10 usd in gbp", Calculation{"7.7273 GBP", "7.727273"}},
                    {"10 usd in GBP", Calculation{"7.7273 GBP", "7.727273"}},
                    {"11 USD to gbp", Calculation{"8.5 GBP", "8.5"}},
                    {"10 usd", Calculation{"9.0909 EUR", "9.090909"}},
                    {"2 + 3 usd", Calculation{"4.5455 EUR", "4.545455"}},
                    {"1000 eur in jpy", Calculation{"160,000 JPY", "160000"}},
                    {"10 usd in usd", Calculation{"10 USD", "10"}},
                    {"10 eur", std::nullopt},
                    {"10 EUR", std::nullopt},
                    {"usd", std::nullopt},
                    {"5 km in usd", std::nullopt},
                    {"5 usd in km", std::nullopt},
                    {"5 usd in xyz", std::nullopt},
                    {"5 xyz", std::nullopt},
                },
                rates);
  // The default currency decides where a bare amount goes, in any case.
  expectResults(english,
                {
                    {"10 usd", Calculation{"7.7273 GBP", "7.727273"}},
                    {"10 gbp", std::nullopt},
                    {"17 eur", Calculation{"14.45 GBP", "14.45"}},
                    {"10 usd in jpy", Calculation{"1,454.5455 JPY", "1454.545455"}},
                },
                rates, "gbp");
}

TEST_F(CalculatorTest, CurrencyConversionsWithoutRatesWaitForThem) {
  // Both texts stay empty and the flag alone tells the caller that the query is a valid conversion
  // without an answer yet.
  Calculation waiting;
  waiting.awaitsRates = true;
  // The query has to be recognized as a currency conversion before it may wait; otherwise words
  // like "xyz" would promise a result that rates could never supply. Even "10 usd in usd" waits,
  // although its amount would not change.
  expectResults(english, {
                             {"12 usd in eur", waiting},
                             {"12 USD to Gbp", waiting},
                             {"2 + 3 usd in jpy", waiting},
                             {"10 usd", waiting},
                             {"10 usd in usd", waiting},
                             // Into the default currency itself there is nothing to convert.
                             {"10 eur", std::nullopt},
                             // Words that are no currency the feed carries stay no calculation.
                             {"5 xyz in eur", std::nullopt},
                             {"5 usd in xyz", std::nullopt},
                             {"3 all", std::nullopt},
                             {"5 km in usd", std::nullopt},
                             {"usd in eur", std::nullopt},
                             // The rest of the calculator does not need rates.
                             {"5 km in mi", Calculation{"3.1069 mi", "3.106856"}},
                             {"2+2", Calculation{"4", "4"}},
                         });
  // A bare amount waits only when the default currency is one the feed carries.
  expectResults(english, {{"10 usd", std::nullopt}, {"10 usd in gbp", waiting}}, std::nullopt,
                "XYZ");
  // Rates held, even an empty table, are used as they are.
  expectResults(english, {{"10 usd", std::nullopt}, {"10 usd in gbp", std::nullopt}},
                CurrencyRates{});
}

// Uses the overload that looks up the default currency in the settings store instead of taking it
// as an argument.
TEST_F(CalculatorTest, ReadsTheDefaultCurrencySetting) {
  testing::MemoryDefaults defaults;
  const std::optional<CurrencyRates> rates = sampleRates();
  // Nothing is stored yet, so the conversion falls back to EUR. The parentheses around Calculation
  // are needed because the macro would otherwise split its arguments at the comma inside the
  // braces.
  EXPECT_EQ(english.calculate("10 usd", rates, defaults), (Calculation{"9.0909 EUR", "9.090909"}));
  EXPECT_EQ(english.calculate("10 eur", rates, defaults), std::nullopt);
  // The same calculator must pick up the new setting on its next call, which turns "10 eur" from
  // no result into 10 * 0.85 = 8.5 GBP.
  defaults.setString(kDefaultCurrencyKey, "GBP");
  EXPECT_EQ(english.calculate("10 usd", rates, defaults), (Calculation{"7.7273 GBP", "7.727273"}));
  EXPECT_EQ(english.calculate("10 eur", rates, defaults), (Calculation{"8.5 GBP", "8.5"}));
  EXPECT_EQ(english.calculate("2+2", rates, defaults), (Calculation{"4", "4"}));
}

TEST(SplitTargetTest, CutsAtTheRightmostInnerConnective) {
  struct SplitCase {
    std::string query;
    SplitQuery expected;
  };
  // A connective counts only with words on both sides, so the "in" of "12 in" stays a unit. After
  // a split the outer spaces are gone and runs of spaces are reduced to one; without a split the
  // query comes back untouched, as "5  km" shows. Tabs do not separate words here, which is why "5
  // km\tin mi" is not cut.
  const std::vector<SplitCase> cases = {
      {"5 km in mi", {"5 km", "mi"}},
      {"1 in in cm", {"1 in", "cm"}},
      {"1 in to cm", {"1 in", "cm"}},
      {"5  km   IN  mi", {"5 km", "mi"}},
      {"  5 km in mi  ", {"5 km", "mi"}},
      {"10 usd naar eur", {"10 usd", "eur"}},
      {"a to b to c", {"a to b", "c"}},
      {"5 km in square meters", {"5 km", "square meters"}},
      {"12 in", {"12 in", std::nullopt}},
      {"3 m in", {"3 m in", std::nullopt}},
      {"in 5 km", {"in 5 km", std::nullopt}},
      {"5  km", {"5  km", std::nullopt}},
      {"5 km\tin mi", {"5 km\tin mi", std::nullopt}},
      // A dotless i upper-cases to "IN" but lower-cases to itself: no connective.
      {"5 km \u0131n mi", {"5 km \u0131n mi", std::nullopt}},
      {"", {"", std::nullopt}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(splitTarget(c.query), c.expected) << c.query;
  }
}

TEST(CopyStringTest, PrintsPlainNumbersWithoutTrailingZeros) {
  struct CopyCase {
    double value;
    std::string expected;
  };
  // Rounding to six fraction digits hides binary noise, so 0.1 + 0.2 prints as "0.3", and 1e-7
  // becomes a plain "0". The values around 1e15 check that large numbers keep all their digits and
  // that a remaining half is not lost.
  const std::vector<CopyCase> cases = {
      {42, "42"},
      {-7, "-7"},
      {0, "0"},
      {2.5, "2.5"},
      {0.1 + 0.2, "0.3"},
      {123.4567891, "123.456789"},
      {1e-7, "0"},
      {2.5e-7, "0"},
      {999999999999999, "999999999999999"},
      {1e15, "1000000000000000"},
      {-1e15, "-1000000000000000"},
      {1e20, "100000000000000000000"},
      {1e15 + 0.5, "1000000000000000.5"},
      {100.0000001, "100"},
      {-0.000001, "-0.000001"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(copyString(c.value), c.expected) << c.value;
  }
  // The largest double still prints every digit, with no exponent.
  EXPECT_EQ(copyString(1.7976931348623157e308).size(), 309u);
}

}  // namespace
}  // namespace orvik
