/*
 * Checks the two stages that turn text into a number: Evaluator::tokenize cuts it into tokens, and
 * Evaluator::evaluate computes a value from them. The arithmetic and rejection tests run both
 * stages in a row, the later ones look at each stage separately. Either stage reports failure by
 * returning no value. The split matters to callers that evaluate just part of a token list, such
 * as the amount in front of a unit.
 */
#include "calculator/Evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace orvik {
namespace {

// A failure in either stage ends up as the same empty result, so tests using this helper do not
// show which stage refused the text.
std::optional<double> evaluateText(std::string_view text) {
  auto tokens = Evaluator::tokenize(text);
  if (!tokens) return std::nullopt;
  return Evaluator::evaluate(*tokens);
}

struct ArithmeticCase {
  std::string text;
  double expected;
};

TEST(EvaluatorTest, ComputesPrecedenceAssociativityAndPercentages) {
  // Power groups from the right, so 2^3^2 is 2^9 = 512, and binds tighter than a leading minus, so
  // -2^2 is -4. A percentage directly after plus or minus is relative to the running total: 50 +
  // 5% is 52.5, and another 5% makes 55.125. In parentheses, 5% + 5% is first added up to 10%,
  // giving 110 on 100. Once multiplied it is a plain number, so 200 + 10% * 2 is 200.2. A comma is
  // a decimal separator, which makes "1,000 + 1" equal 2.
  const std::vector<ArithmeticCase> cases = {
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"2^3^2", 512},
      {"8-3-2", 3},
      {"8/4/2", 1},
      {"-2^2", -4},
      {"2^-2", 0.25},
      {"(-2)^2", 4},
      {"--3", 3},
      {"+5", 5},
      {"-(2+3)*2", -10},
      {"2*-3", -6},
      {"200 + 10%", 220},
      {"200 - 10%", 180},
      {"200 * 10%", 20},
      {"200 / 10%", 2000},
      {"10% of 80", 8},
      {"10% van 80", 8},
      {"10% OF 80", 8},
      {"200 + (10%)", 220},
      {"200 + 10% * 2", 200.2},
      {"100 - -10%", 110},
      {"(2+3)% * 100", 5},
      {"50 + 5% + 5%", 55.125},
      {"100 + (5% + 5%)", 110},
      {"10% * 2", 0.2},
      {"12*(3+4) + 10%", 92.4},
      {"2x3", 6},
      {"4 X 5", 20},
      {"2 \u00D7 3", 6},
      {"7 \u00F7 2", 3.5},
      {"5 \u2212 2", 3},
      {"1,5 * 2", 3},
      {"1,000 + 1", 2},
      {".5 + .5", 1},
      {"5. * 2", 10},
      {"0.1 + 0.2", 0.1 + 0.2},
      {" \t 2\n+\r\n2 ", 4},
      {"2\u3000+\u00A02", 4},
      {"((((1))))+0", 1},
  };
  for (const auto& c : cases) {
    const auto result = evaluateText(c.text);
    // ASSERT leaves the test at once, so the next line does not dereference an empty optional.
    ASSERT_TRUE(result.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*result, c.expected) << c.text;
  }
}

TEST(EvaluatorTest, RejectsEveryMalformedOrNonFiniteExpression) {
  // Neighbouring operands do not imply multiplication, so "2(3)" fails. "10% + 5%" is well formed
  // but is still a percentage, with nothing to take it of. An overflow on the way counts too:
  // 10^400 - 10^400 cannot recover a finite value.
  const std::vector<std::string> rejected = {
      // A result that is still a percentage.
      "10%",
      "-10%",
      "10% + 5%",
      "5%%",
      "(10%)",
      // Misplaced operands, operators and parentheses.
      "2(3)",
      "2 3",
      "(2)3",
      "(2)(3)",
      "(2+3",
      "2+3)",
      "()",
      "(2+)",
      "2+",
      "*2",
      "/2",
      "^2",
      "-",
      "%5",
      "2+%",
      "2 * * 3",
      "((2)",
      "2)(",
      "1 + -",
      "+",
      "-(",
      ")",
      // Division by zero, overflow and results that are not numbers.
      "1/0",
      "1/(2-2)",
      "1/-0",
      "0/0",
      "10^400",
      "0^-1",
      "10^400 - 10^400",
      "(-8)^(1/3)",
      "179769313486231570000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "0000000000000000000000000000000000000000000000 * 10",
      // Words never evaluate: "of" needs a percent sign before it, and "e" is no exponent.
      "2 of 3",
      "km + 2",
      "1e3",
      "2 + two",
      "pi * 2",
  };
  for (const auto& text : rejected) {
    EXPECT_EQ(evaluateText(text), std::nullopt) << text;
  }
}

TEST(EvaluatorTest, TokenizesWordsSymbolsAndNumbers) {
  using T = Token;
  struct Case {
    std::string text;
    std::vector<Token> expected;
  };
  const std::vector<Case> cases = {
      {"10% of 80",
       {T::ofNumber(10), T::percent(), T::ofOp(MathOperator::multiply), T::ofNumber(80)}},
      {"2 of 3", {T::ofNumber(2), T::ofIdentifier("of"), T::ofNumber(3)}},
      {"5 KM", {T::ofNumber(5), T::ofIdentifier("km")}},
      {"2x3", {T::ofNumber(2), T::ofOp(MathOperator::multiply), T::ofNumber(3)}},
      {"max", {T::ofIdentifier("max")}},
      {"1e3", {T::ofNumber(1), T::ofIdentifier("e"), T::ofNumber(3)}},
      {"km2", {T::ofIdentifier("km"), T::ofNumber(2)}},
      {"(1,5)^2",
       {T::leftParen(), T::ofNumber(1.5), T::rightParen(), T::ofOp(MathOperator::power),
        T::ofNumber(2)}},
      {"7 \u00F7 2 \u2212 1",
       {T::ofNumber(7), T::ofOp(MathOperator::divide), T::ofNumber(2),
        T::ofOp(MathOperator::subtract), T::ofNumber(1)}},
      // Full Unicode lower-casing: a Kelvin sign reads as "k"; accents stay one character.
      {"3 \u212AM", {T::ofNumber(3), T::ofIdentifier("km")}},
      {"Caf\u00C9", {T::ofIdentifier("caf\u00E9")}},
      {"cafe\u0301", {T::ofIdentifier("cafe\u0301")}},
      // Literals beyond a double's range read as infinity or zero, as the arithmetic would.
      {"1" + std::string(400, '0'), {T::ofNumber(HUGE_VAL)}},
      {"0." + std::string(400, '0') + "1", {T::ofNumber(0)}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Evaluator::tokenize(c.text), c.expected) << c.text;
  }
}

TEST(EvaluatorTest, TokenizingFailsOnForeignCharactersAndBadNumbers) {
  // One bad character makes the whole text fail; no partial token list is returned. Blank text
  // fails as well instead of giving an empty list.
  const std::vector<std::string> rejected = {
      "",
      "   ",
      "\t\n",
      // Symbols outside the grammar.
      "$5",
      "5 \u20AC",
      "2 = 2",
      "3!",
      "10:30",
      "5 \u00B0C",
      "a_b",
      "2\uFF0B3",
      // Numbers that do not parse: two separators, a lone separator, non-ASCII digits.
      "1.2.3",
      "1.000,5",
      ".",
      ",",
      "\u00BD + 1",
      "2\u00B2",
      "\u0663 + 1",
      "\uFF15 + 1",
      "\u216B",
      "\u4E94",
      // A digit or symbol carrying a combining mark is one character and not the plain one.
      "5\u0301 + 1",
      "2 +\u0301 3",
      // Not UTF-8 at all.
      "2 + \xff",
      "\xc3",
      "1 \xe2\x88",
  };
  for (const auto& text : rejected) {
    EXPECT_EQ(Evaluator::tokenize(text), std::nullopt) << text;
  }
}

TEST(EvaluatorTest, EvaluatesOnlyTheTokensItIsGiven) {
  const std::vector<Token> amountAndUnit = {Token::ofNumber(5), Token::ofIdentifier("km")};
  EXPECT_EQ(Evaluator::evaluate(amountAndUnit), std::nullopt);
  // The span limits evaluation to the amount, leaving the unit out. A lone number is a valid
  // expression at this level; refusing a bare "42" is up to the calculator.
  EXPECT_EQ(Evaluator::evaluate(std::span(amountAndUnit).first(1)), 5.0);
  EXPECT_EQ(Evaluator::evaluate({}), std::nullopt);
}

TEST(MathOperatorTest, ParsesExactlyTheFiveOperators) {
  EXPECT_EQ(mathOperatorFromRaw("+"), MathOperator::add);
  EXPECT_EQ(mathOperatorFromRaw("-"), MathOperator::subtract);
  EXPECT_EQ(mathOperatorFromRaw("*"), MathOperator::multiply);
  EXPECT_EQ(mathOperatorFromRaw("/"), MathOperator::divide);
  EXPECT_EQ(mathOperatorFromRaw("^"), MathOperator::power);
  // The typographic and letter forms of the operators are understood by the tokenizer, not by this
  // exact lookup, which also takes no longer strings such as "**".
  for (std::string_view other : {"", "x", "%", "++", "\u00D7", "**"}) {
    EXPECT_EQ(mathOperatorFromRaw(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace orvik
