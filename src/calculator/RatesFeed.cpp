#include "calculator/RatesFeed.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>

namespace orvik {
namespace {

// Sorted, for the binary search.
constexpr std::array<std::string_view, 31> kReferenceCurrencies{
    "AUD", "BGN", "BRL", "CAD", "CHF", "CNY", "CZK", "DKK", "EUR", "GBP", "HKD",
    "HUF", "IDR", "ILS", "INR", "ISK", "JPY", "KRW", "MXN", "MYR", "NOK", "NZD",
    "PHP", "PLN", "RON", "SEK", "SGD", "THB", "TRY", "USD", "ZAR"};
static_assert(std::is_sorted(kReferenceCurrencies.begin(), kReferenceCurrencies.end()));

// The feed writes each rate as an element whose attributes use single quotes; only that form
// is read.
constexpr char16_t kRatePattern[] = u"currency='([A-Z]{3})'\\s+rate='([0-9.]+)'";

const icu::RegexPattern* ratePattern() {
  static const std::unique_ptr<icu::RegexPattern> pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString(kRatePattern), 0, parseError, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
  }();
  return pattern.get();
}

// The whole text must be one decimal number. A value too large for a double is refused: an
// infinite rate cannot be stored or converted with.
std::optional<double> parseRate(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (stop != end) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Too many leading zeros after the point to represent: the value is as good as zero.
    auto integerPart = text.substr(0, text.find('.'));
    if (integerPart.find_first_not_of('0') != std::string::npos) return std::nullopt;
    return 0.0;
  }
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string group(icu::RegexMatcher& matcher, int index, UErrorCode& status) {
  std::string out;
  matcher.group(index, status).toUTF8String(out);
  return out;
}

}  // namespace

std::optional<CurrencyRates> parseRatesFeed(std::string_view body, WallTime now) {
  const icu::RegexPattern* pattern = ratePattern();
  if (!pattern) return std::nullopt;

  CurrencyRates rates{now, {{"EUR", 1.0}}};
  auto text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(body.data(), static_cast<int32_t>(body.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
  if (U_FAILURE(status)) return std::nullopt;
  while (matcher->find(status) && U_SUCCESS(status)) {
    std::string code = group(*matcher, 1, status);
    std::string rate = group(*matcher, 2, status);
    if (U_FAILURE(status)) return std::nullopt;
    if (auto value = parseRate(rate)) {
      rates.perEuro[code] = *value;
    } else {
      rates.perEuro.erase(code);
    }
  }
  if (rates.perEuro.size() < 2) return std::nullopt;
  return rates;
}

bool isReferenceCurrency(std::string_view word) {
  if (word.size() != 3) return false;
  std::string code(word);
  for (char& c : code) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return std::binary_search(kReferenceCurrencies.begin(), kReferenceCurrencies.end(), code);
}

}  // namespace orvik
