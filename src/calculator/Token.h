#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "calculator/MathOperator.h"

namespace orvik {

// One lexical piece of a calculator expression. A tagged union: `kind` says which payload field
// means something (`number` for numbers, `identifier` for words, `op` for operators).
struct Token {
  enum class Kind : std::uint8_t { number, identifier, op, percent, leftParen, rightParen };

  Kind kind = Kind::number;
  double number = 0.0;
  std::string identifier;  // always lower-case
  MathOperator op = MathOperator::add;

  static Token of(Kind kind) {
    Token token;
    token.kind = kind;
    return token;
  }
  static Token ofNumber(double value) {
    Token token = of(Kind::number);
    token.number = value;
    return token;
  }
  static Token ofIdentifier(std::string word) {
    Token token = of(Kind::identifier);
    token.identifier = std::move(word);
    return token;
  }
  static Token ofOp(MathOperator op) {
    Token token = of(Kind::op);
    token.op = op;
    return token;
  }
  static Token percent() { return of(Kind::percent); }
  static Token leftParen() { return of(Kind::leftParen); }
  static Token rightParen() { return of(Kind::rightParen); }

  // Equal when the kind and that kind's payload are equal; other fields are ignored.
  bool operator==(const Token& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
      case Kind::number:
        return number == other.number;
      case Kind::identifier:
        return identifier == other.identifier;
      case Kind::op:
        return op == other.op;
      default:
        return true;
    }
  }
};

}  // namespace orvik
