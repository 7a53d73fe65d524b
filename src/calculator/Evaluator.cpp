/*
 * Turns a query such as "200 + 10%" into tokens, and the tokens into one number. The tokenizer
 * walks the text character by character, and the class of each decides whether a number, a word or
 * a symbol is read next. The evaluator is a shunting-yard: values wait on one stack, operators and
 * open parentheses on another, and precedence decides when they are combined. Both stages give an
 * empty optional at the first thing they cannot take. Identifiers make evaluation fail, so a
 * caller has to take a trailing unit word off the tokens first.
 */
#include "calculator/Evaluator.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <locale.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "text/TextCase.h"
#include "text/Utf8Text.h"

namespace orvik {
namespace {

enum class CharacterClass : unsigned char { whitespace, numeric, letter, symbol };

CharacterClass classOf(UChar32 c) {
  // U8_NEXT reports ill-formed bytes as a negative value, which must not reach the property
  // lookups.
  if (c < 0) return CharacterClass::symbol;
  if (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) return CharacterClass::whitespace;
  // Tested before the alphabetic property because some characters have both: "一" is a letter with
  // a numeric value. It therefore goes to scanNumber, which rejects it, and cannot become part of
  // a word.
  if (u_getIntPropertyValue(c, UCHAR_NUMERIC_TYPE) != U_NT_NONE) return CharacterClass::numeric;
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return CharacterClass::letter;
  return CharacterClass::symbol;
}

// Most queries are ASCII; their classes come from a table made once from the same properties.
const std::array<CharacterClass, 128>& asciiClasses() {
  static const std::array<CharacterClass, 128> table = [] {
    std::array<CharacterClass, 128> classes{};
    for (UChar32 c = 0; c < 128; ++c)
      classes[static_cast<size_t>(c)] = classOf(c);
    return classes;
  }();
  return table;
}

// Cloning a ready iterator is several times cheaper than building one from the rules.
const icu::BreakIterator* graphemePrototype() {
  static const std::unique_ptr<icu::BreakIterator> prototype = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // A failure is kept for the life of the process: the null prototype then makes reset() refuse
    // every non-ASCII text, while ASCII texts go on working.
    if (U_FAILURE(status)) iterator.reset();
    return iterator;
  }();
  return prototype.get();
}

// Walks a text by user-perceived characters. In ASCII text every byte is one character (CR LF
// forms one, but both are whitespace and skipped alike), so ICU is only needed for the rest.
class Characters {
 public:
  Characters() = default;
  // The object owns utext_ and closes it in the destructor, so a copy would close the same UText
  // twice.
  Characters(const Characters&) = delete;
  Characters& operator=(const Characters&) = delete;
  ~Characters() {
    if (utext_ != nullptr) utext_close(utext_);
  }

  // False when the text is no valid UTF-8 or cannot be segmented.
  bool reset(std::string_view text) {
    // Only a view is kept, and the UText also reads these bytes in place, so the text has to
    // outlive this object.
    text_ = text;
    if (isAscii(text)) return true;
    // ICU's offsets here are int32_t, so a longer text could not be indexed.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    // U8_NEXT advances i itself. Checking the whole text here lets classAt decode later without
    // handling broken sequences.
    for (int32_t i = 0; i < length;) {
      UChar32 c;
      U8_NEXT(bytes, i, length, c);
      if (c < 0) return false;
    }
    const icu::BreakIterator* prototype = graphemePrototype();
    if (prototype == nullptr) return false;
    iterator_.reset(prototype->clone());
    UErrorCode status = U_ZERO_ERROR;
    utext_ = utext_openUTF8(nullptr, text.data(), length, &status);
    if (U_SUCCESS(status)) iterator_->setText(utext_, status);
    return U_SUCCESS(status);
  }

  bool atEnd(size_t at) const { return at >= text_.size(); }

  // The end of the character that starts at `at`.
  size_t end(size_t at) const {
    // A null iterator marks a text that reset() found to be ASCII, where each byte ends its own
    // character.
    if (!iterator_) return at + 1;
    const int32_t next = iterator_->following(static_cast<int32_t>(at));
    // With no later boundary the rest of the text counts as one character. The result thus lies
    // beyond `at`, which keeps the callers' loops moving forward.
    if (next == icu::BreakIterator::DONE || static_cast<size_t>(next) <= at) return text_.size();
    return std::min(static_cast<size_t>(next), text_.size());
  }

  std::string_view character(size_t at) const { return text_.substr(at, end(at) - at); }

  // Decided by the character's first code point.
  CharacterClass classAt(size_t at) const {
    // Needs `at` to be before the end and at the start of a character. An "e" followed by a
    // combining accent is classed by the "e" alone, although character() returns both code points.
    const auto lead = static_cast<unsigned char>(text_[at]);
    if (lead < 0x80) return asciiClasses_[lead];
    const auto* bytes = reinterpret_cast<const uint8_t*>(text_.data());
    auto i = static_cast<int32_t>(at);
    UChar32 c;
    U8_NEXT(bytes, i, static_cast<int32_t>(text_.size()), c);
    return classOf(c);
  }

 private:
  const std::array<CharacterClass, 128>& asciiClasses_ = asciiClasses();
  std::string_view text_;
  std::unique_ptr<icu::BreakIterator> iterator_;
  UText* utext_ = nullptr;
};

bool isDecimalSeparator(std::string_view character) {
  return character == "." || character == ",";
}

// The user's locale must not change what a number means: parse with the C locale.
locale_t cLocale() {
  // Created once and never freed, as later calls share it.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// A run of numeric characters and decimal separators, starting at `at`; advances `at` past it.
std::optional<double> scanNumber(const Characters& characters, std::string_view text, size_t& at) {
  std::string literal;
  bool sawSeparator = false;
  while (!characters.atEnd(at)) {
    const size_t end = characters.end(at);
    const std::string_view character = text.substr(at, end - at);
    if (isDecimalSeparator(character)) {
      // One separator per number, whichever sign it is: "1,5" and "1.5" both read as 1.5, while
      // "1,234.5" fails at its second separator.
      if (sawSeparator) return std::nullopt;
      sawSeparator = true;
      literal += '.';
    } else if (characters.classAt(at) == CharacterClass::numeric) {
      literal += character;
    } else {
      break;
    }
    at = end;
  }
  // Only ASCII digits and one "." may remain; anything else ("½", "٣") stops the parse early.
  if (literal.empty() || !isAscii(literal)) return std::nullopt;
  const char* first = literal.data();
  const char* last = first + literal.size();
  double value = 0.0;
  const auto [parsedEnd, error] = std::from_chars(first, last, value);
  // from_chars leaves `value` untouched when out of range, so the number has to be parsed again.
  // An infinity may pass through here, since evaluate() checks that its final result is finite.
  if (error == std::errc::result_out_of_range && parsedEnd == last) {
    // Too large or too small for a double: take strtod's infinity or zero, as arithmetic would.
    char* strtodEnd = nullptr;
    value = strtod_l(first, &strtodEnd, cLocale());
    return value;
  }
  // A lone "." ends up here: it is ASCII and not empty, but holds no digit to parse.
  if (error != std::errc() || parsedEnd != last) return std::nullopt;
  return value;
}

// Maps the typographic signs ×, ÷ and − to their ASCII operators. This has to come before
// mathOperatorFromRaw, which takes single bytes, whereas these signs are two or three bytes long
// in UTF-8.
std::string_view substituted(std::string_view symbol) {
  if (symbol == "\u00D7") return "*";
  if (symbol == "\u00F7") return "/";
  if (symbol == "\u2212") return "-";
  return symbol;
}

std::optional<Token> symbolToken(std::string_view character) {
  const std::string_view symbol = substituted(character);
  if (auto op = mathOperatorFromRaw(symbol)) return Token::ofOp(*op);
  if (symbol == "%") return Token::percent();
  if (symbol == "(") return Token::leftParen();
  if (symbol == ")") return Token::rightParen();
  return std::nullopt;
}

// Expects a word already in lower case, and `before` holding the tokens read so far. "3 x 4"
// multiplies, and "10% of 50" becomes 0.1 * 50 = 5. Without a percent sign just before it, "of"
// stays an identifier.
Token wordToken(std::string word, const std::vector<Token>& before) {
  if (word == "x") return Token::ofOp(MathOperator::multiply);
  const bool afterPercent = !before.empty() && before.back().kind == Token::Kind::percent;
  if (afterPercent && (word == "of" || word == "van")) return Token::ofOp(MathOperator::multiply);
  return Token::ofIdentifier(std::move(word));
}

using Operand = Evaluator::Operand;
using Pending = Evaluator::Pending;

std::optional<Operand> pop(std::vector<Operand>& operands) {
  if (operands.empty()) return std::nullopt;
  Operand top = operands.back();
  operands.pop_back();
  return top;
}

// Combines the top of the operand stack according to one operator that the caller has already
// taken off `pending`. False means the whole expression has no value; the operands may have been
// popped by then, so the caller must give up.
bool applyPending(const Pending& pending, std::vector<Operand>& operands) {
  if (pending.kind == Pending::Kind::leftParen) return false;
  if (pending.kind == Pending::Kind::negate) {
    auto operand = pop(operands);
    if (!operand) return false;
    operands.push_back({-operand->value, operand->isPercent});
    return true;
  }
  // The right operand was pushed last, so it comes off first; swapping these two lines would turn
  // 8 - 3 into 3 - 8.
  auto right = pop(operands);
  auto left = pop(operands);
  if (!right || !left) return false;
  const MathOperator op = pending.op;
  const bool additive = op == MathOperator::add || op == MathOperator::subtract;
  double rightValue = right->value;
  // "200 + 10%" adds ten percent of 200; with * / ^ the fraction is used as it is.
  if (additive && right->isPercent && !left->isPercent) rightValue = left->value * right->value;
  double result = 0.0;
  switch (op) {
    case MathOperator::add:
      result = left->value + rightValue;
      break;
    case MathOperator::subtract:
      result = left->value - rightValue;
      break;
    case MathOperator::multiply:
      result = left->value * rightValue;
      break;
    case MathOperator::divide:
      // Division by zero ends the evaluation here, because an infinite quotient could otherwise
      // vanish again: 1 / (1 / 0) would come out as 0.
      if (rightValue == 0.0) return false;
      result = left->value / rightValue;
      break;
    case MathOperator::power:
      result = std::pow(left->value, rightValue);
      break;
  }
  // A sum of two percentages is still a percentage, so 200 + (10% + 5%) takes 15 percent of 200
  // and gives 230. Any other combination yields a plain number: 10% + 5 is 5.1.
  operands.push_back({result, additive && left->isPercent && right->isPercent});
  return true;
}

// Applies pending operators that bind at least as tightly as `incoming` would allow.
bool reduceBefore(MathOperator incoming, std::vector<Pending>& pending,
                  std::vector<Operand>& operands) {
  while (!pending.empty()) {
    const Pending top = pending.back();
    // Operators outside an open parenthesis have to wait until it is closed.
    if (top.kind == Pending::Kind::leftParen) return true;
    if (top.kind == Pending::Kind::negate) {
      // Unary minus binds more loosely than power: -2^2 is -(2^2).
      if (incoming == MathOperator::power) return true;
    } else {
      const int topPrecedence = precedence(top.op);
      const int incomingPrecedence = precedence(incoming);
      if (topPrecedence < incomingPrecedence) return true;
      // At equal precedence a right-associative operator waits for its right side; otherwise the
      // earlier one is applied first, so 8 - 3 - 2 is (8 - 3) - 2 = 3.
      if (topPrecedence == incomingPrecedence && isRightAssociative(incoming)) return true;
    }
    pending.pop_back();
    if (!applyPending(top, operands)) return false;
  }
  return true;
}

}  // namespace

std::optional<MathOperator> mathOperatorFromRaw(std::string_view raw) {
  if (raw.size() != 1) return std::nullopt;
  switch (raw.front()) {
    case '+':
      return MathOperator::add;
    case '-':
      return MathOperator::subtract;
    case '*':
      return MathOperator::multiply;
    case '/':
      return MathOperator::divide;
    case '^':
      return MathOperator::power;
    default:
      return std::nullopt;
  }
}

std::optional<std::vector<Token>> Evaluator::tokenize(std::string_view utf8) {
  Characters characters;
  if (!characters.reset(utf8)) return std::nullopt;
  std::vector<Token> tokens;
  tokens.reserve(8);
  size_t at = 0;
  while (!characters.atEnd(at)) {
    const CharacterClass characterClass = characters.classAt(at);
    const std::string_view character = characters.character(at);
    if (characterClass == CharacterClass::whitespace) {
      at += character.size();
    } else if (characterClass == CharacterClass::numeric || isDecimalSeparator(character)) {
      auto number = scanNumber(characters, utf8, at);
      if (!number) return std::nullopt;
      tokens.push_back(Token::ofNumber(*number));
    } else if (characterClass == CharacterClass::letter) {
      std::string word;
      bool asciiWord = true;
      // A word ends at the first character that is not a letter, so "5km" gives a number and an
      // identifier, and "3x4" gives 3, multiply, 4.
      while (!characters.atEnd(at) && characters.classAt(at) == CharacterClass::letter) {
        const std::string_view letter = characters.character(at);
        if (letter.size() == 1) {
          const char c = letter.front();
          // ASCII letters are lowered in place; one longer character sends the whole word through
          // lowerCased instead. Either way wordToken sees lower case, so "X" multiplies too.
          word += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else {
          word += letter;
          asciiWord = false;
        }
        at += letter.size();
      }
      tokens.push_back(wordToken(asciiWord ? std::move(word) : lowerCased(word), tokens));
    } else {
      auto token = symbolToken(character);
      // One unknown symbol, such as "$", rejects the whole text instead of being skipped.
      if (!token) return std::nullopt;
      tokens.push_back(*token);
      at += character.size();
    }
  }
  if (tokens.empty()) return std::nullopt;
  return tokens;
}

std::optional<double> Evaluator::evaluate(std::span<const Token> tokens) {
  std::vector<Operand> operands;
  std::vector<Pending> pending;
  operands.reserve(tokens.size());
  pending.reserve(tokens.size());
  // True at the start, after a binary operator and after "(", where a value must follow; false
  // once a value is complete. This tells a sign from a binary operator and rejects sequences such
  // as "2 3" and "()".
  bool expectOperand = true;

  for (const Token& token : tokens) {
    switch (token.kind) {
      case Token::Kind::number:
        // Two numbers in a row ("2 3", "(2)3") have no operator between them.
        if (!expectOperand) return std::nullopt;
        operands.push_back({token.number, false});
        expectOperand = false;
        break;
      case Token::Kind::identifier:
        return std::nullopt;
      case Token::Kind::percent: {
        if (expectOperand) return std::nullopt;
        // A percent sign changes the topmost value at once, ahead of any waiting operator: in 2 *
        // 10% the 10 becomes 0.1 before the multiplication, giving 0.2. A second sign, as in
        // "10%%", is refused.
        auto operand = pop(operands);
        if (!operand || operand->isPercent) return std::nullopt;
        operands.push_back({operand->value / 100.0, true});
        break;
      }
      case Token::Kind::leftParen:
        // No implied multiplication: "2(3)" is no calculation.
        if (!expectOperand) return std::nullopt;
        pending.push_back({Pending::Kind::leftParen});
        break;
      case Token::Kind::rightParen:
        if (expectOperand) return std::nullopt;
        // Applies everything back to the matching "(", which is dropped. Running out of pending
        // entries means the ")" had no partner. The value keeps its percent mark, so 200 + (10%)
        // is still 220.
        for (;;) {
          if (pending.empty()) return std::nullopt;
          const Pending top = pending.back();
          pending.pop_back();
          if (top.kind == Pending::Kind::leftParen) break;
          if (!applyPending(top, operands)) return std::nullopt;
        }
        expectOperand = false;
        break;
      case Token::Kind::op:
        if (expectOperand) {
          // A leading minus waits as a negation without reducing anything, so 2 ^ -3 negates the 3
          // first and gives 0.125. A leading plus is dropped, and expectOperand stays true, so
          // several signs may follow one another.
          if (token.op == MathOperator::subtract) {
            pending.push_back({Pending::Kind::negate});
          } else if (token.op != MathOperator::add) {
            return std::nullopt;
          }
        } else {
          if (!reduceBefore(token.op, pending, operands)) return std::nullopt;
          pending.push_back({Pending::Kind::binary, token.op});
          expectOperand = true;
        }
        break;
    }
  }

  if (expectOperand) return std::nullopt;
  // What is still waiting is applied from the top down. For 2 + 3 * 4 that is first 3 * 4 = 12,
  // then 2 + 12 = 14.
  while (!pending.empty()) {
    const Pending top = pending.back();
    pending.pop_back();
    if (!applyPending(top, operands)) return std::nullopt;  // an unclosed "(" fails here
  }
  if (operands.size() != 1) return std::nullopt;
  const Operand result = operands.front();
  // A percentage of nothing has no value, so "10%" and "10% + 5%" give no result. The finite check
  // also catches overflow and the NaN that pow returns for (-8) ^ 0.5.
  if (!std::isfinite(result.value) || result.isPercent) return std::nullopt;
  return result.value;
}

}  // namespace orvik
