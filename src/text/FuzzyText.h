#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// One user-perceived character, folded, as a 32-bit key: the code point when the character's NFC
// form is a single code point, otherwise an id from a process-wide table of longer clusters.
// Canonically equivalent characters get the same key, so key equality is character equality.
using CharacterKey = std::uint32_t;

// A text folded for matching: lower-cased with the Unicode default full mapping (root locale) and
// split into user-perceived characters (extended grapheme clusters), each kept as its NFC key.
// A value type; folding may run on any thread.
class FuzzyText {
 public:
  FuzzyText() = default;

  // Plain ASCII without carriage returns is folded directly; everything else goes through
  // `foldUnicode`. Both give the same result for every text.
  static FuzzyText fold(std::string_view utf8);
  // The general path of `fold`, with no shortcut for ASCII.
  static FuzzyText foldUnicode(std::string_view utf8);

  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  std::span<const CharacterKey> keys() const { return keys_; }
  // The i-th character as NFC UTF-8.
  std::string character(std::size_t i) const;

  bool operator==(const FuzzyText&) const = default;

 private:
  std::vector<CharacterKey> keys_;
};

// Subsequence score of `query` in `candidate`; nothing when some query character is not found
// in order. Higher is better. Allocates nothing.
std::optional<double> fuzzyScore(const FuzzyText& candidate, const FuzzyText& query);
std::optional<double> fuzzyScore(std::span<const CharacterKey> candidate,
                                 std::span<const CharacterKey> query);

}  // namespace orvik

template <>
struct std::hash<orvik::FuzzyText> {
  std::size_t operator()(const orvik::FuzzyText& text) const noexcept;
};
