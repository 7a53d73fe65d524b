#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "text/FuzzyScore.h"
#include "text/FuzzyText.h"

namespace orvik {

// How the fuzzy scorer arrived at a score, told by the scorer itself as it scored: which of the
// candidate's characters the query took, and how often each rule counted. A plain value.
struct MatchExplanation {
  double score = 0.0;
  // Indexes into the candidate's characters, ascending.
  std::vector<std::size_t> matched;
  // By `ScoreRule`; each count times the rule's points, summed, is `score`.
  std::array<std::size_t, kScoreRuleCount> counts{};

  std::size_t count(ScoreRule rule) const { return counts[static_cast<std::size_t>(rule)]; }
  bool operator==(const MatchExplanation&) const = default;
};

// The explained score of `query` in `candidate`; nothing exactly when `fuzzyScore` gives nothing,
// and otherwise the very score it gives. Allocates, unlike `fuzzyScore`: for the few rows shown.
std::optional<MatchExplanation> explainMatch(std::span<const CharacterKey> candidate,
                                             std::span<const CharacterKey> query);

// A stable name for `rule` ("leadingMatch"), for scripts.
std::string_view ruleKey(ScoreRule rule);
// What `rule` rewards or costs, in a few words for people ("leading match").
std::string_view ruleDescription(ScoreRule rule);

}  // namespace orvik
