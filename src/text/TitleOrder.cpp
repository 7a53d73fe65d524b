/*
 * Orders titles with an ICU collator that is set up once in the constructor and then used in two
 * ways: `compare` for a single pair, and `sortKey` for a key that can be stored and compared many
 * times. The collator and the order's name take their locale from the same helper, so the name
 * describes the locale requested. When no collator can be created, both methods fall back to the
 * title's plain byte order.
 */
#include "text/TitleOrder.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/uvernum.h>

namespace orvik {
namespace {

icu::UnicodeString unicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

// The C and POSIX environments map to a locale whose order is case-sensitive byte order, which
// is not how people sort names; the language-neutral order serves them instead.
icu::Locale userLocale() {
  const icu::Locale& locale = icu::Locale::getDefault();
  return std::string_view(locale.getVariant()) == "POSIX" ? icu::Locale::getRoot() : locale;
}

}  // namespace

std::string titleOrderName() {
  return std::string(userLocale().getName()) + " ICU " U_ICU_VERSION;
}

TitleOrder::TitleOrder() {
  UErrorCode status = U_ZERO_ERROR;
  collator_.reset(icu::Collator::createInstance(userLocale(), status));
  if (U_FAILURE(status) || !collator_) {
    status = U_ZERO_ERROR;
    collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  }
  if (!collator_) return;
  // Secondary strength: accents count, case does not.
  collator_->setStrength(icu::Collator::SECONDARY);
  // The status is cleared because ICU functions do nothing when handed one that already holds a
  // failure.
  status = U_ZERO_ERROR;
  collator_->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
}

TitleOrder::~TitleOrder() = default;

std::string TitleOrder::sortKey(std::string_view title) const {
  if (!collator_) return std::string(title);
  const icu::UnicodeString text = unicode(title);
  std::string key(64, '\0');
  for (;;) {
    auto length = collator_->getSortKey(text, reinterpret_cast<uint8_t*>(key.data()),
                                        static_cast<int32_t>(key.size()));
    // ICU reports 0 when it cannot make a key.
    if (length <= 0) return std::string(title);
    if (static_cast<std::size_t>(length) <= key.size()) {
      key.resize(static_cast<std::size_t>(length));
      return key;
    }
    // The returned length is the full size needed even when the buffer was too small, so a key of
    // 100 bytes fails at 64 and fits on the second pass.
    key.resize(static_cast<std::size_t>(length));
  }
}

int TitleOrder::compare(std::string_view a, std::string_view b) const {
  if (!collator_) return a.compare(b);
  UErrorCode status = U_ZERO_ERROR;
  return collator_->compare(unicode(a), unicode(b), status);
}

}  // namespace orvik
