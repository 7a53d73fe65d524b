#include "text/MatchPattern.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace orvik {
namespace {

// The matching engine's steps allowed per text: ICU counts them in units of roughly a
// millisecond, so a typed text never waits more than a few milliseconds on a pattern.
constexpr std::int32_t kStepLimit = 5;
// Backtracking depth allowed, in bytes of the engine's own stack.
constexpr std::int32_t kStackLimit = 1 << 20;

}  // namespace

struct MatchPattern::Compiled {
  std::unique_ptr<icu::RegexPattern> pattern;
};

std::optional<MatchPattern> MatchPattern::compile(std::string_view source) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where;
  std::unique_ptr<icu::RegexPattern> pattern(
      icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(icu::StringPiece(
                                     source.data(), static_cast<std::int32_t>(source.size()))),
                                 0, where, status));
  if (U_FAILURE(status) || !pattern) return std::nullopt;
  return MatchPattern(std::make_unique<Compiled>(Compiled{std::move(pattern)}));
}

MatchPattern::MatchPattern(std::unique_ptr<Compiled> compiled) : compiled_(std::move(compiled)) {}
MatchPattern::MatchPattern(MatchPattern&&) noexcept = default;
MatchPattern& MatchPattern::operator=(MatchPattern&&) noexcept = default;
MatchPattern::~MatchPattern() = default;

std::optional<bool> MatchPattern::search(std::string_view text) const {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(input, status));
  if (U_FAILURE(status) || !matcher) return std::nullopt;
  matcher->setTimeLimit(kStepLimit, status);
  matcher->setStackLimit(kStackLimit, status);
  if (U_FAILURE(status)) return std::nullopt;
  bool found = matcher->find(status);
  if (U_FAILURE(status)) return std::nullopt;
  return found;
}

}  // namespace orvik
