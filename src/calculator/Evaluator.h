#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "calculator/MathOperator.h"
#include "calculator/Token.h"

namespace orvik {

// The calculator's arithmetic: text to tokens, tokens to one finite number. Pure functions with
// no state; any thread (the palette calls them on the main thread on every keystroke). Every
// problem is answered with nothing, because a query that does not parse is simply no calculation.
struct Evaluator {
  // An entry of the operand stack. A percent sign turns 10 into 0.1 and marks it, so that
  // "200 + 10%" can take the percentage of the left side.
  struct Operand {
    double value = 0.0;
    bool isPercent = false;
    bool operator==(const Operand&) const = default;
  };

  // An entry of the pending-operator stack.
  struct Pending {
    enum class Kind : unsigned char { binary, negate, leftParen };
    Kind kind = Kind::leftParen;
    MathOperator op = MathOperator::add;  // binary only
    bool operator==(const Pending&) const = default;
  };

  // Nothing when the text holds a character outside the grammar, a number that does not parse
  // (a second decimal separator, a non-ASCII digit) or no token at all. The list need not be a
  // valid expression.
  static std::optional<std::vector<Token>> tokenize(std::string_view utf8);

  // Nothing for an invalid expression, a division by zero, a non-finite result or a result that
  // is still a bare percentage ("10%").
  static std::optional<double> evaluate(std::span<const Token> tokens);
};

}  // namespace orvik
