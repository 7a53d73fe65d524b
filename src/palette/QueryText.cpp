/*
 * Reduces typed text to one comparable form, trimming before lower-casing, without keeping state.
 */
#include "palette/QueryText.h"

#include "text/TextCase.h"
#include "text/Utf8Text.h"

namespace orvik {

std::string_view trimmed(std::string_view text) {
  return trimmedHorizontalSpace(text);
}

std::string pickQuery(std::string_view typed) {
  return lowerCased(trimmed(typed));
}

}  // namespace orvik
