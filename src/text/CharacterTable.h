#pragma once

#include <string>
#include <string_view>

#include "text/FuzzyText.h"

namespace orvik {

// Keys for characters whose NFC form has more than one code point (a letter with a combining mark
// that has no precomposed form, an emoji sequence, CR LF). Interned once per process so that equal
// characters share a key; keys start above the last code point. Any thread.
class CharacterTable {
 public:
  static constexpr CharacterKey kFirstClusterKey = 0x110000;

  static CharacterKey keyFor(std::string_view nfcUtf8);
  // The NFC UTF-8 text of a key from `keyFor`, or of a plain code point.
  static std::string text(CharacterKey key);
};

}  // namespace orvik
