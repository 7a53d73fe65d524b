#include "calculator/Calculator.h"

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "calculator/CurrencyConversion.h"
#include "calculator/Evaluator.h"
#include "calculator/RatesFeed.h"
#include "calculator/UnitCatalogue.h"
#include "platform/Defaults.h"
#include "text/TextCase.h"
#include "text/Utf8Text.h"

namespace orvik {

class Calculator::Formatter {
 public:
  explicit Formatter(const std::string& localeName)
      : formatter_(icu::number::NumberFormatter::withLocale(
                       icu::Locale::createCanonical(localeName.c_str()))
                       .grouping(UNUM_GROUPING_ON_ALIGNED)
                       .precision(icu::number::Precision::maxFraction(4))
                       .roundingMode(UNUM_ROUND_HALFEVEN)) {}

  std::optional<std::string> format(double value) const {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter_.formatDouble(value, status).toString(status);
    if (U_FAILURE(status) || text.isEmpty()) return std::nullopt;
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
  }

 private:
  icu::number::LocalizedNumberFormatter formatter_;
};

namespace {

constexpr std::array<std::string_view, 4> kConnectiveWords{"in", "to", "naar", "as"};

bool isConnective(std::string_view word) {
  // Only the Kelvin sign lower-cases from beyond ASCII into it, and no connective has a "k".
  if ((word.size() != 2 && word.size() != 4) || !isAscii(word)) return false;
  return std::any_of(
      kConnectiveWords.begin(), kConnectiveWords.end(),
      [word](std::string_view connective) { return equalsIgnoringCase(word, connective); });
}

// The words of `text` (split at " ", empty words dropped) joined with single spaces.
std::string joinedWords(std::string_view text) {
  std::string result;
  for (size_t start = 0; start < text.size();) {
    const size_t space = std::min(text.find(' ', start), text.size());
    if (space > start) {
      if (!result.empty()) result += ' ';
      result += text.substr(start, space - start);
    }
    start = space + 1;
  }
  return result;
}

// Takes the last " "-separated word off `text`; empty when none is left.
std::string_view popLastWord(std::string_view& text) {
  const size_t end = text.find_last_not_of(' ');
  if (end == std::string_view::npos) {
    text = {};
    return {};
  }
  const size_t space = text.find_last_of(' ', end);
  const size_t start = space == std::string_view::npos ? 0 : space + 1;
  const std::string_view word = text.substr(start, end + 1 - start);
  text = text.substr(0, start);
  return word;
}

// The text before and after the rightmost connective, found from the right without collecting
// the words, because long phrases reach here on every keystroke. The first and the last word are
// never connectives ("3 m in" keeps its "in"; "1 in in cm" converts one inch).
struct Cut {
  std::string_view before;
  std::string_view after;
};
std::optional<Cut> findConnective(std::string_view query) {
  std::string_view rest = query;
  if (popLastWord(rest).empty()) return std::nullopt;
  const size_t firstWordStart = query.find_first_not_of(' ');
  for (;;) {
    const std::string_view word = popLastWord(rest);
    if (word.empty() || static_cast<size_t>(word.data() - query.data()) == firstWordStart) {
      return std::nullopt;
    }
    if (isConnective(word)) {
      return Cut{rest, query.substr(static_cast<size_t>(word.data() + word.size() - query.data()))};
    }
  }
}

bool hasAsciiDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two words that name currencies rather than units: without rates the conversion waits for them.
bool convertsCurrencies(std::string_view source, std::string_view target) {
  if (unitNamed(source) && unitNamed(target)) return false;
  return isReferenceCurrency(source) && isReferenceCurrency(target);
}

Calculation awaitingRates() {
  Calculation waiting;
  waiting.awaitsRates = true;
  return waiting;
}

// `defaultCurrency` is a callable, so that the settings are read only for a bare currency amount.
template <class DefaultCurrency>
std::optional<Calculation> calculateWith(const Calculator& calculator, std::string_view query,
                                         const std::optional<CurrencyRates>& rates,
                                         DefaultCurrency&& defaultCurrency) {
  const std::string_view text = trimmedHorizontalSpace(query);
  // Every calculation holds a number and every number that parses holds an ASCII digit, so the
  // many keystrokes that spell words are answered here without tokenizing.
  if (!hasAsciiDigit(text)) return std::nullopt;

  const std::optional<Cut> cut = findConnective(text);
  std::optional<std::string> expression;
  std::optional<std::string> target;
  if (cut) {
    expression = joinedWords(cut->before);
    target = joinedWords(cut->after);
  }
  auto tokens = Evaluator::tokenize(expression ? *expression : text);
  if (!tokens) return std::nullopt;
  std::optional<std::string> unitWord;
  if (tokens->back().kind == Token::Kind::identifier) {
    unitWord = std::move(tokens->back().identifier);
    tokens->pop_back();
  }
  if (tokens->empty()) return std::nullopt;
  const bool hasOperator = std::any_of(tokens->begin(), tokens->end(), [](const Token& token) {
    return token.kind == Token::Kind::op;
  });
  const std::optional<double> amount = Evaluator::evaluate(*tokens);
  if (!amount) return std::nullopt;

  if (target) {
    if (!unitWord) return std::nullopt;
    if (!rates && convertsCurrencies(*unitWord, *target)) return awaitingRates();
    return calculator.convert(*amount, *unitWord, *target, rates);
  }
  if (unitWord) {
    // A bare "10 usd" converts into the default currency; "5 km" alone says nothing.
    if (!rates) {
      if (!isReferenceCurrency(*unitWord)) return std::nullopt;
      const std::string currency(defaultCurrency());
      if (equalsIgnoringCase(*unitWord, currency) || !isReferenceCurrency(currency))
        return std::nullopt;
      return awaitingRates();
    }
    if (!rates->perEuro.contains(upperCased(*unitWord))) return std::nullopt;
    const std::string currency(defaultCurrency());
    if (equalsIgnoringCase(*unitWord, currency)) return std::nullopt;
    return calculator.convert(*amount, *unitWord, currency, rates);
  }
  // A bare number ("42", "(42)") is something the user typed, not something to compute.
  if (!hasOperator) return std::nullopt;
  return Calculation{calculator.displayString(*amount), copyString(*amount)};
}

}  // namespace

Calculator::Calculator(std::string icuLocale) : icuLocale_(std::move(icuLocale)) {}
Calculator::~Calculator() = default;
Calculator::Calculator(Calculator&&) noexcept = default;
Calculator& Calculator::operator=(Calculator&&) noexcept = default;

std::optional<Calculation> Calculator::calculate(std::string_view query,
                                                 const std::optional<CurrencyRates>& rates,
                                                 std::string_view defaultCurrency) const {
  return calculateWith(*this, query, rates, [defaultCurrency] { return defaultCurrency; });
}

std::optional<Calculation> Calculator::calculate(std::string_view query,
                                                 const std::optional<CurrencyRates>& rates,
                                                 const Defaults& defaults) const {
  return calculateWith(*this, query, rates, [&defaults] {
    return defaults.stringValue(kDefaultCurrencyKey).value_or(std::string(kFallbackCurrency));
  });
}

std::optional<Calculation> Calculator::convert(double amount, std::string_view sourceWord,
                                               std::string_view targetWord,
                                               const std::optional<CurrencyRates>& rates) const {
  const std::optional<Unit> from = unitNamed(sourceWord);
  const std::optional<Unit> to = unitNamed(targetWord);
  if (from && to) {
    // Units of different dimensions never fall through to currencies.
    if (from->dimension != to->dimension) return std::nullopt;
    const double result = convertMeasurement(amount, *from, *to);
    // A huge amount can overflow a factor; an infinity is no measurement.
    if (!std::isfinite(result)) return std::nullopt;
    return Calculation{displayString(result) + " " + std::string(to->symbol), copyString(result)};
  }
  if (!rates) return std::nullopt;
  const std::optional<double> result = convertCurrency(amount, sourceWord, targetWord, *rates);
  if (!result) return std::nullopt;
  return Calculation{displayString(*result) + " " + upperCased(targetWord), copyString(*result)};
}

std::string Calculator::displayString(double value) const {
  if (!formatter_) formatter_ = std::make_unique<Formatter>(icuLocale_);
  if (auto formatted = formatter_->format(value)) return *std::move(formatted);
  return copyString(value);
}

SplitQuery splitTarget(std::string_view query) {
  const std::optional<Cut> cut = findConnective(query);
  if (!cut) return {std::string(query), std::nullopt};
  return {joinedWords(cut->before), joinedWords(cut->after)};
}

std::string copyString(double value) {
  if (std::round(value) == value && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<std::int64_t>(value));
  }
  // to_chars ignores the process locale, which a desktop toolkit may have set to a decimal comma.
  std::array<char, 400> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed, 6);
  if (error != std::errc()) return {};
  std::string text(buffer.data(), end);
  if (text.find('.') != std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace orvik
