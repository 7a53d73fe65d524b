#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "text/FuzzyText.h"

namespace orvik {

// How a candidate is scored, in one place. The scorer makes one greedy left-to-right pass: each
// query character binds to the first equal candidate character after the previous match, and
// nothing is retried.
//
//   query "vsc" in "visual studio code" (18 characters):
//     v i s u a l   s t u d i o   c o d e
//     5   1                       5          matches: leading 5, scattered 1, word start 1 + 4
//     11 + 6 (starts at 0) - 0.2 x 0 (first match at 0) - 0.02 x 18 (length) = 16.64
//
// Text that starts with the query is what people type most: the first character and the
// bonus for starting at position 0 together outweigh any single later word start.
inline constexpr double kLeadingMatch = 5.0;
inline constexpr double kStartsAtZeroBonus = 6.0;
// Runs of adjacent characters are typed prefixes of words; scattered hits are weak evidence.
inline constexpr double kAdjacentMatch = 4.0;
inline constexpr double kScatteredMatch = 1.0;
// A match right after a separator is the start of a word ("gc" for google chrome). Only these
// separators count: folded text has no capitals left to mark word starts.
inline constexpr double kWordStartBonus = 4.0;
// Late first matches and long names lose a little, so among equal matches the earlier and the
// shorter one rank first, without outweighing any bonus above.
inline constexpr double kDelayPenaltyPerPosition = -0.2;
inline constexpr double kLengthPenaltyPerCharacter = -0.02;
// An empty query matches everything equally.
inline constexpr double kEmptyQueryScore = 1.0;

// Whether a match says the user meant this candidate, rather than that the typed characters merely
// turn up somewhere in it. Scattered through the text, each character earns kScatteredMatch and
// nothing more, before the penalties; a match worth offering has earned at least one bonus
// on top of that (a start at position 0, a word start, a run of adjacent characters) that the
// penalties for its place and length have not used up.
//
//   "m" in "music"    10.90 > 1   useful: starts at position 0
//   "m" in "home"      0.52 <= 1  not useful: one late, scattered character
//   "vs" in "visual studio code"  11.64 > 2  useful
//   "zq" scattered over a long name: at most 2 minus the penalties, not useful
constexpr bool isUsefulMatch(double score, std::size_t queryLength) {
  return score > static_cast<double>(queryLength) * kScatteredMatch;
}

constexpr bool isWordSeparator(CharacterKey key) {
  return key == '-' || key == '_' || key == ' ' || key == '.' || key == '/';
}

// The scorer itself, inline so that a pass over many candidates is one tight loop. Use
// `fuzzyScore` (FuzzyText.h) unless scoring in bulk.
inline std::optional<double> scoreMatch(std::span<const CharacterKey> c,
                                        std::span<const CharacterKey> q) {
  const std::size_t n = c.size();
  const std::size_t m = q.size();
  if (m == 0) return kEmptyQueryScore;
  if (n == 0) return std::nullopt;
  std::size_t matched = 0;
  std::size_t first = 0;
  double total = 0.0;
  if (c[0] == q[0]) {
    total = kLeadingMatch;
    matched = 1;
  }
  // Each remaining query character binds to its first occurrence after the previous match
  // (never at position 0, which only the first query character may take).
  std::size_t last = 0;
  std::size_t j = 1;
  for (; matched < m; ++matched, ++j) {
    const CharacterKey wanted = q[matched];
    while (j < n && c[j] != wanted)
      ++j;
    if (j >= n) return std::nullopt;
    double bonus = (matched > 0 && j == last + 1) ? kAdjacentMatch : kScatteredMatch;
    if (isWordSeparator(c[j - 1])) bonus += kWordStartBonus;
    total += bonus;
    if (matched == 0) first = j;
    last = j;
  }
  const double adjusted = first == 0 ? total + kStartsAtZeroBonus : total;
  return (static_cast<double>(n) * kLengthPenaltyPerCharacter) +
         ((static_cast<double>(first) * kDelayPenaltyPerPosition) + adjusted);
}

}  // namespace orvik
