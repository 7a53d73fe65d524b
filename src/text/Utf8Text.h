#pragma once

#include <string_view>

namespace orvik {

// Checks and trimming of UTF-8 text. Pure functions; any thread.

bool isAscii(std::string_view text);

// Whether `bytes` is well-formed UTF-8 (NUL included; no overlong forms, surrogates or code
// points past U+10FFFF).
bool isUtf8(std::string_view bytes);

// Removes the tab and the Unicode space separators from both ends; line breaks stay.
std::string_view trimmedHorizontalSpace(std::string_view utf8);

}  // namespace orvik
