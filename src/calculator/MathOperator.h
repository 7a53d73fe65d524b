#pragma once

#include <optional>
#include <string_view>

namespace orvik {

// A binary arithmetic operator; the raw value is the operator's one-character text.
enum class MathOperator : char {
  add = '+',
  subtract = '-',
  multiply = '*',
  divide = '/',
  power = '^',
};

// Exactly "+", "-", "*", "/" or "^"; anything else is no operator.
std::optional<MathOperator> mathOperatorFromRaw(std::string_view raw);

constexpr char rawValue(MathOperator op) {
  return static_cast<char>(op);
}

// Binding strength: add/subtract 1, multiply/divide 2, power 3.
constexpr int precedence(MathOperator op) {
  switch (op) {
    case MathOperator::add:
    case MathOperator::subtract:
      return 1;
    case MathOperator::multiply:
    case MathOperator::divide:
      return 2;
    case MathOperator::power:
      return 3;
  }
  return 0;
}

// Only power groups to the right: 2^3^2 is 2^9.
constexpr bool isRightAssociative(MathOperator op) {
  return op == MathOperator::power;
}

}  // namespace orvik
