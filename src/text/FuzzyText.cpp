/*
 * Turns UTF-8 into the character keys that fuzzy matching compares, and hands those keys to the
 * scorer. Plain ASCII is folded byte by byte; other text is lower-cased as a whole, cut into
 * grapheme clusters, and each cluster is normalized to NFC, which yields either its code point or
 * an id from the shared cluster table. Scoring and hashing work on the finished keys alone, so
 * they need no ICU calls.
 */
#include "text/FuzzyText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <memory>

#include "text/CharacterTable.h"
#include "text/FuzzyScore.h"
#include "text/HashCombine.h"

namespace orvik {
namespace {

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
  // 'e' plus U+0301 normalizes to the single U+00E9, so its key is 0xE9. 'i' plus U+0307 has no
  // single-code-point form, so its UTF-8 bytes are interned and the key is at least 0x110000.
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
    // Gives the key `keyOf` would: an ASCII code point is its own NFC form, so 'A' (65) becomes
    // 97.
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
  // The iterator reads `text` in place, so `text` must stay unchanged until the loop ends.
  characters->setText(text);
  int32_t start = characters->first();
  for (int32_t end = characters->next(); end != icu::BreakIterator::DONE;
       start = end, end = characters->next()) {
    icu::UnicodeString cluster(text, start, end - start);
    UErrorCode normalizeStatus = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfc->normalize(cluster, normalizeStatus);
    // When normalizing fails the raw cluster is keyed instead, so the character count stays right.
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

std::optional<double> fuzzyScore(std::span<const CharacterKey> candidate,
                                 std::span<const CharacterKey> query) {
  return scoreMatch(candidate, query);
}

}  // namespace orvik

std::size_t std::hash<orvik::FuzzyText>::operator()(const orvik::FuzzyText& text) const noexcept {
  // Built from the same keys that `==` compares, so equal texts hash equally.
  std::size_t seed = text.size();
  for (auto key : text.keys())
    orvik::hashCombine(seed, key);
  return seed;
}
