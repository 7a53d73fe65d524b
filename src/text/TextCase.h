#pragma once

#include <string>
#include <string_view>

namespace orvik {

// Case mapping. ASCII text takes a byte loop; anything else gets ICU's full, locale-independent
// mapping (so "KM" with a Kelvin sign still reads "km"). Any thread.
std::string lowerCased(std::string_view utf8);
std::string upperCased(std::string_view utf8);
// Equal under Unicode case folding.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace orvik
