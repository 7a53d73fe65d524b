#pragma once

#include <string>
#include <string_view>

namespace orvik {

// Rules for the typed text. Pure functions; any thread.

// Without leading and trailing horizontal whitespace: tabs and Unicode space separators.
// Line breaks stay.
std::string_view trimmed(std::string_view text);

// The text remembered picks are kept under: trimmed, then lower-cased (locale-independent).
std::string pickQuery(std::string_view typed);

}  // namespace orvik
