/*
 * Checks and trims UTF-8 without changing or copying it. Trimming walks inward from both ends one
 * code point at a time and returns a view into the caller's bytes, so that view lives only as long
 * as they do. Validation decodes by hand and rejects the first malformed sequence.
 */
#include "text/Utf8Text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace orvik {
namespace {

bool isHorizontalSpace(UChar32 c) {
  // Space separators include the no-break space U+00A0 but not line breaks, which therefore stay.
  return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

}  // namespace

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view trimmedHorizontalSpace(std::string_view utf8) {
  // The ICU macros below are given 32-bit offsets, so a longer text is returned untrimmed.
  if (utf8.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return utf8;
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t start = 0;
  while (start < length) {
    int32_t next = start;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    // A negative value marks an ill-formed sequence, which counts as content and ends the
    // trimming.
    if (c < 0 || !isHorizontalSpace(c)) break;
    start = next;
  }
  int32_t end = length;
  // In a text of nothing but spaces `start` has already reached the end, so this loop is skipped
  // and the view is empty.
  while (end > start) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(bytes, start, previous, c);
    if (c < 0 || !isHorizontalSpace(c)) break;
    end = previous;
  }
  return utf8.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

bool isUtf8(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    if ((byte & 0xE0) == 0xC0) {
      length = 2, codePoint = byte & 0x1F, minimum = 0x80;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 3, codePoint = byte & 0x0F, minimum = 0x800;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 4, codePoint = byte & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end never reads
    // beyond it.
    if (n - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach.
    if (codePoint < minimum || codePoint > 0x10FFFF) return false;
    // Surrogates are not characters in UTF-8: ED A0 80 decodes to 0xD800 and is refused.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return false;
    i += length;
  }
  return true;
}

}  // namespace orvik
