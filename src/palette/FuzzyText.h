#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// A text folded for matching: lower-cased with the Unicode default full mapping and split into
// user-perceived characters (extended grapheme clusters). Each character is kept in NFC, so
// canonically equivalent characters compare equal.
class FuzzyText {
 public:
  FuzzyText() = default;
  static FuzzyText fold(std::string_view utf8);

  std::size_t size() const { return characters_.size(); }
  bool empty() const { return characters_.empty(); }
  // The i-th character, NFC, UTF-8.
  const std::string& character(std::size_t i) const { return characters_[i]; }

  bool operator==(const FuzzyText&) const = default;

 private:
  std::vector<std::string> characters_;
};

// Subsequence score of `query` in `candidate`; nothing when some query character is not found
// in order. Higher is better.
std::optional<double> fuzzyScore(const FuzzyText& candidate, const FuzzyText& query);

}  // namespace orvik

template <>
struct std::hash<orvik::FuzzyText> {
  std::size_t operator()(const orvik::FuzzyText& text) const noexcept;
};
