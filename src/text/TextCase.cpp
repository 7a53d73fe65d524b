/*
 * Maps and compares case, choosing per call between a byte loop for ASCII and ICU for the rest.
 * Both casing functions share one helper that differs only in the direction it is given.
 * Comparison does not go through that helper: it compares ASCII in place without allocating, and
 * otherwise uses Unicode case folding.
 */
#include "text/TextCase.h"

#include "text/Utf8Text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace orvik {
namespace {

enum class Mapping { lower, upper };

std::string mapped(std::string_view utf8, Mapping mapping) {
  std::string result(utf8);
  if (isAscii(utf8)) {
    for (char& c : result) {
      if (mapping == Mapping::lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (mapping == Mapping::upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
  }
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  if (mapping == Mapping::lower) {
    text.toLower(icu::Locale::getRoot());
  } else {
    // The full mapping can change the length: "ß" becomes "SS".
    text.toUpper(icu::Locale::getRoot());
  }
  result.clear();
  text.toUTF8String(result);
  return result;
}

}  // namespace

std::string lowerCased(std::string_view utf8) {
  return mapped(utf8, Mapping::lower);
}

std::string upperCased(std::string_view utf8) {
  return mapped(utf8, Mapping::upper);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (isAscii(a) && isAscii(b)) {
    // With both ends given, texts of different lengths compare unequal instead of reading past the
    // shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      };
      return lower(x) == lower(y);
    });
  }
  const auto unicode = [](std::string_view text) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  };
  // Folding equates more than lower-casing does: "Straße" equals "STRASSE" here, though their
  // `lowerCased` forms differ.
  return unicode(a).caseCompare(unicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace orvik
