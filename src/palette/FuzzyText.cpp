#include "palette/FuzzyText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <memory>

#include "palette/CharacterTable.h"
#include "palette/HashCombine.h"

namespace orvik {
namespace {

// How a candidate is scored, in one place. The scorer makes one greedy left-to-right pass: each
// query character binds to the first equal candidate character after the previous match, and
// nothing is retried.
//
//   query "vsc" in "visual studio code" (18 characters):
//     v i s u a l   s t u d i o   c o d e
//     5   1                       5          matches: leading 5, scattered 1, word start 1 + 4
//     11 + 6 (starts at 0) - 0.2 x 0 (first match at 0) - 0.02 x 18 (length) = 16.64
//
// Text that starts with the query is what people type most: the first character and the
// bonus for starting at position 0 together outweigh any single later word start.
constexpr double kLeadingMatch = 5.0;
constexpr double kStartsAtZeroBonus = 6.0;
// Runs of adjacent characters are typed prefixes of words; scattered hits are weak evidence.
constexpr double kAdjacentMatch = 4.0;
constexpr double kScatteredMatch = 1.0;
// A match right after a separator is the start of a word ("gc" for google chrome). Only these
// separators count: folded text has no capitals left to mark word starts.
constexpr double kWordStartBonus = 4.0;
// Late first matches and long names lose a little, so among equal matches the earlier and the
// shorter one rank first, without outweighing any bonus above.
constexpr double kDelayPenaltyPerPosition = -0.2;
constexpr double kLengthPenaltyPerCharacter = -0.02;
// An empty query matches everything equally.
constexpr double kEmptyQueryScore = 1.0;

constexpr bool isSeparator(CharacterKey key) {
  return key == '-' || key == '_' || key == ' ' || key == '.' || key == '/';
}

bool isPlainAscii(std::string_view utf8) {
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    // CR LF is one user-perceived character, so a carriage return needs the general path.
    if (byte >= 0x80 || byte == '\r') return false;
  }
  return true;
}

icu::BreakIterator* characterBreaks() {
  // BreakIterator instances are not thread-safe and costly to create: one per thread.
  thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> instance(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(instance) : nullptr;
  }();
  return breaks.get();
}

CharacterKey keyOf(const icu::UnicodeString& nfc) {
  if (nfc.countChar32() == 1) return static_cast<CharacterKey>(nfc.char32At(0));
  std::string bytes;
  nfc.toUTF8String(bytes);
  return CharacterTable::keyFor(bytes);
}

}  // namespace

FuzzyText FuzzyText::fold(std::string_view utf8) {
  if (!isPlainAscii(utf8)) return foldUnicode(utf8);
  FuzzyText result;
  result.keys_.reserve(utf8.size());
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    result.keys_.push_back(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
  }
  return result;
}

FuzzyText FuzzyText::foldUnicode(std::string_view utf8) {
  FuzzyText result;
  if (utf8.empty()) return result;
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.toLower(icu::Locale::getRoot());

  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  icu::BreakIterator* characters = characterBreaks();
  if (U_FAILURE(status) || characters == nullptr) return result;
  characters->setText(text);
  int32_t start = characters->first();
  for (int32_t end = characters->next(); end != icu::BreakIterator::DONE;
       start = end, end = characters->next()) {
    icu::UnicodeString cluster(text, start, end - start);
    UErrorCode normalizeStatus = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfc->normalize(cluster, normalizeStatus);
    result.keys_.push_back(keyOf(U_SUCCESS(normalizeStatus) ? normalized : cluster));
  }
  return result;
}

std::string FuzzyText::character(std::size_t i) const {
  return CharacterTable::text(keys_[i]);
}

std::optional<double> fuzzyScore(const FuzzyText& candidate, const FuzzyText& query) {
  return fuzzyScore(candidate.keys(), query.keys());
}

std::optional<double> fuzzyScore(std::span<const CharacterKey> c, std::span<const CharacterKey> q) {
  const std::size_t n = c.size();
  const std::size_t m = q.size();
  if (m == 0) return kEmptyQueryScore;
  std::size_t matched = 0;
  std::ptrdiff_t first = -1;
  std::ptrdiff_t last = -2;
  double total = 0.0;
  if (n >= 1 && c[0] == q[0]) {
    total = kLeadingMatch;
    matched = 1;
    first = 0;
    last = 0;
  }
  for (std::size_t j = 1; j < n && matched < m; ++j) {
    if (c[j] != q[matched]) continue;
    const auto position = static_cast<std::ptrdiff_t>(j);
    double bonus = position == last + 1 ? kAdjacentMatch : kScatteredMatch;
    if (isSeparator(c[j - 1])) bonus += kWordStartBonus;
    total += bonus;
    if (first < 0) first = position;
    last = position;
    ++matched;
  }
  if (matched < m) return std::nullopt;
  const double adjusted = first == 0 ? total + kStartsAtZeroBonus : total;
  return (static_cast<double>(n) * kLengthPenaltyPerCharacter) +
         ((static_cast<double>(first) * kDelayPenaltyPerPosition) + adjusted);
}

}  // namespace orvik

std::size_t std::hash<orvik::FuzzyText>::operator()(const orvik::FuzzyText& text) const noexcept {
  std::size_t seed = text.size();
  for (auto key : text.keys())
    orvik::hashCombine(seed, key);
  return seed;
}
