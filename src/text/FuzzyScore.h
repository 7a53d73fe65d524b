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

// The rules a score adds up, each counted as often as it applied: `kLeadingMatch` once at
// most, one of `kAdjacentMatch` or `kScatteredMatch` per later query character, `kWordStartBonus`
// on top where that character starts a word, `kStartsAtZeroBonus` once, the delay penalty once per
// position before the first match and the length penalty once per candidate character.
enum class ScoreRule {
  leadingMatch,
  adjacentMatch,
  scatteredMatch,
  wordStart,
  startsAtZero,
  delay,
  length,
  emptyQuery,
};
inline constexpr std::size_t kScoreRuleCount = 8;

// The points one count of `rule` is worth.
constexpr double pointsOf(ScoreRule rule) {
  switch (rule) {
    case ScoreRule::leadingMatch:
      return kLeadingMatch;
    case ScoreRule::adjacentMatch:
      return kAdjacentMatch;
    case ScoreRule::scatteredMatch:
      return kScatteredMatch;
    case ScoreRule::wordStart:
      return kWordStartBonus;
    case ScoreRule::startsAtZero:
      return kStartsAtZeroBonus;
    case ScoreRule::delay:
      return kDelayPenaltyPerPosition;
    case ScoreRule::length:
      return kLengthPenaltyPerCharacter;
    case ScoreRule::emptyQuery:
      return kEmptyQueryScore;
  }
  return 0.0;
}

// What `scoreMatch` tells when nobody asks how a score came about: nothing, at no cost.
struct UntoldScoreParts {
  void matchedAt(std::size_t) {}
  void count(ScoreRule, std::size_t = 1) {}
};

// The scorer itself, inline so that a pass over many candidates is one tight loop. `parts` hears
// each matched position and each rule as it counts (see `explainMatch`), so an explanation is
// this very computation rather than a second one beside it. Use `fuzzyScore` (FuzzyText.h)
// unless scoring in bulk.
template <class Parts>
inline std::optional<double> scoreMatchTelling(std::span<const CharacterKey> c,
                                               std::span<const CharacterKey> q, Parts& parts) {
  const std::size_t n = c.size();
  const std::size_t m = q.size();
  if (m == 0) {
    parts.count(ScoreRule::emptyQuery);
    return kEmptyQueryScore;
  }
  if (n == 0) return std::nullopt;
  std::size_t matched = 0;
  std::size_t first = 0;
  double total = 0.0;
  if (c[0] == q[0]) {
    total = kLeadingMatch;
    matched = 1;
    parts.matchedAt(0);
    parts.count(ScoreRule::leadingMatch);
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
    const bool adjacent = matched > 0 && j == last + 1;
    double bonus = adjacent ? kAdjacentMatch : kScatteredMatch;
    parts.matchedAt(j);
    parts.count(adjacent ? ScoreRule::adjacentMatch : ScoreRule::scatteredMatch);
    if (isWordSeparator(c[j - 1])) {
      bonus += kWordStartBonus;
      parts.count(ScoreRule::wordStart);
    }
    total += bonus;
    if (matched == 0) first = j;
    last = j;
  }
  const double adjusted = first == 0 ? total + kStartsAtZeroBonus : total;
  if (first == 0) parts.count(ScoreRule::startsAtZero);
  parts.count(ScoreRule::delay, first);
  parts.count(ScoreRule::length, n);
  return (static_cast<double>(n) * kLengthPenaltyPerCharacter) +
         ((static_cast<double>(first) * kDelayPenaltyPerPosition) + adjusted);
}

inline std::optional<double> scoreMatch(std::span<const CharacterKey> c,
                                        std::span<const CharacterKey> q) {
  UntoldScoreParts untold;
  return scoreMatchTelling(c, q, untold);
}

}  // namespace orvik
