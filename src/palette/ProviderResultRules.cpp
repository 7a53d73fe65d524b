/*
 * Checks and trims what providers send before the palette uses it. Text is rebuilt one code point
 * at a time, and icons are judged by their stated layout and byte count before any decoding. The
 * remaining functions split a query into terms, tell whether new terms refine the old ones, and
 * rank results. They share no state and can be called in any order.
 */
#include "palette/ProviderResultRules.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orvik {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

bool isSpaceByte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A NaN relevance would break the sort's ordering; it ranks below every number.
double sortableRelevance(double relevance) {
  return std::isnan(relevance) ? -std::numeric_limits<double>::infinity() : relevance;
}

}  // namespace

std::string cleanProviderText(std::string_view text, std::size_t maxChars) {
  std::string out;
  // A code point takes at most four bytes in UTF-8. This is only a first guess: a single bad byte
  // grows to the three of U+FFFD, and the string then grows by itself.
  out.reserve(std::min(text.size(), maxChars * 4));
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // ICU walks int32_t offsets; a provider's text never comes near that, and what lies past it
  // would be cut by the character limit anyway.
  const auto length =
      static_cast<int32_t>(std::min<std::size_t>(text.size(), std::numeric_limits<int32_t>::max()));
  std::size_t kept = 0;
  int32_t at = 0;
  while (at < length && kept < maxChars) {
    const int32_t start = at;
    UChar32 c;
    // Moves `at` past the sequence read, by at least one byte, and makes `c` negative when it is
    // ill-formed, so the loop always advances.
    U8_NEXT(bytes, at, length, c);
    if (c < 0) {
      out += kReplacement;
    } else if (c == '\t' || c == '\n' || c == '\r') {
      out += ' ';
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      // Skips the count below, so dropped characters do not use up the limit: "a", 0x01, "b" with
      // a limit of 2 gives "ab".
      continue;
    } else {
      out.append(text.data() + start, static_cast<std::size_t>(at - start));
    }
    ++kept;
  }
  return out;
}

bool acceptableIconPixels(const ProviderIcon::Pixels& pixels) {
  if (pixels.width <= 0 || pixels.height <= 0) return false;
  if (pixels.width > kMaxProviderIconSide || pixels.height > kMaxProviderIconSide) return false;
  if (pixels.bitsPerSample != 8) return false;
  if (pixels.channels != (pixels.hasAlpha ? 4 : 3)) return false;
  const auto rowBytes = static_cast<std::int64_t>(pixels.width) * pixels.channels;
  if (pixels.rowStride < rowBytes) return false;
  if (!pixels.data) return false;
  const auto size = static_cast<std::int64_t>(pixels.data->size());
  // The stride has no upper limit of its own, so the product is worked out in 64 bits.
  const auto full = static_cast<std::int64_t>(pixels.rowStride) * pixels.height;
  // For example, 10 pixels of 3 channels in 2 rows with a stride of 32: 64 bytes in full, or 64 -
  // 32 + 30 = 62 without the last padding. 63 is refused.
  const auto lastRowUnpadded = full - pixels.rowStride + rowBytes;
  return size == full || size == lastRowUnpadded;
}

bool acceptableEncodedIcon(std::size_t byteCount) {
  return byteCount > 0 && byteCount <= kMaxProviderIconBytes;
}

std::vector<std::string> searchTerms(std::string_view text) {
  std::vector<std::string> terms;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isSpaceByte(text[at]))
      ++at;
    const std::size_t start = at;
    while (at < text.size() && !isSpaceByte(text[at]))
      ++at;
    // White space at the end of the text leaves nothing between `start` and `at`, which must not
    // become an empty term.
    if (at > start) terms.emplace_back(text.substr(start, at - start));
  }
  return terms;
}

bool termsNarrow(const std::vector<std::string>& previous, const std::vector<std::string>& terms) {
  // With no previous terms there are no earlier results to search among. The size check also keeps
  // terms[i] below in range.
  if (previous.empty() || terms.size() < previous.size()) return false;
  for (std::size_t i = 0; i < previous.size(); ++i) {
    if (!std::string_view(terms[i]).starts_with(previous[i])) return false;
  }
  return true;
}

std::vector<RankedProviderResult> mostRelevant(std::vector<RankedProviderResult> results,
                                               std::size_t limit) {
  std::stable_sort(results.begin(), results.end(), [](const auto& a, const auto& b) {
    return sortableRelevance(a.relevance) > sortableRelevance(b.relevance);
  });
  if (results.size() > limit) results.resize(limit);
  return results;
}

}  // namespace orvik
