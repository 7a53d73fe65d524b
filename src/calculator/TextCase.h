#pragma once

#include <string>
#include <string_view>

namespace orvik {

// Case mapping and trimming for calculator words. ASCII text takes a byte loop; anything else
// gets ICU's full, locale-independent mapping (so "KM" with a Kelvin sign still reads "km").
// Any thread.
std::string lowerCased(std::string_view utf8);
std::string upperCased(std::string_view utf8);
// Equal under Unicode case folding.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Removes the tab and the Unicode space separators from both ends; line breaks stay.
std::string_view trimmedHorizontalSpace(std::string_view utf8);

bool isAscii(std::string_view text);

// Whether `bytes` is well-formed UTF-8 (NUL included; no overlong forms, surrogates or code
// points past U+10FFFF).
bool isUtf8(std::string_view bytes);

}  // namespace orvik
