#include "palette/FuzzyText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <memory>

namespace orvik {

FuzzyText FuzzyText::fold(std::string_view utf8) {
  FuzzyText result;
  if (utf8.empty()) return result;
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.toLower(icu::Locale::getRoot());

  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return result;
  characters->setText(text);
  int32_t start = characters->first();
  for (int32_t end = characters->next(); end != icu::BreakIterator::DONE;
       start = end, end = characters->next()) {
    icu::UnicodeString cluster(text, start, end - start);
    UErrorCode normalizeStatus = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfc->normalize(cluster, normalizeStatus);
    std::string bytes;
    (U_SUCCESS(normalizeStatus) ? normalized : cluster).toUTF8String(bytes);
    result.characters_.push_back(std::move(bytes));
  }
  return result;
}

std::optional<double> fuzzyScore(const FuzzyText& candidate, const FuzzyText& query) {
  // Placeholder scorer kept deliberately literal; the matcher module owns the tuned version.
  const std::size_t n = candidate.size();
  const std::size_t m = query.size();
  if (m == 0) return 1.0;
  auto isSeparator = [](const std::string& c) {
    return c == "-" || c == "_" || c == " " || c == "." || c == "/";
  };
  std::size_t matched = 0;
  long first = -1;
  long last = -2;
  double total = 0.0;
  if (n >= 1 && candidate.character(0) == query.character(0)) {
    total = 5.0;
    matched = 1;
    first = 0;
    last = 0;
  }
  for (std::size_t j = 1; j < n && matched < m; ++j) {
    if (candidate.character(j) != query.character(matched)) continue;
    double bonus = (static_cast<long>(j) == last + 1) ? 4.0 : 1.0;
    if (isSeparator(candidate.character(j - 1))) bonus += 4.0;
    total += bonus;
    if (first < 0) first = static_cast<long>(j);
    last = static_cast<long>(j);
    ++matched;
  }
  if (matched < m) return std::nullopt;
  double adjusted = first == 0 ? total + 6.0 : total;
  return (static_cast<double>(n) * -0.02) + ((static_cast<double>(first) * -0.2) + adjusted);
}

}  // namespace orvik

std::size_t std::hash<orvik::FuzzyText>::operator()(const orvik::FuzzyText& text) const noexcept {
  std::size_t seed = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    seed ^= std::hash<std::string>{}(text.character(i)) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  }
  return seed;
}
