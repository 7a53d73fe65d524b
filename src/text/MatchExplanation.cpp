/*
 * Records how a score came about by passing the scorer a listener that writes each matched
 * position and rule count into a `MatchExplanation`. The scorer calls it while it computes, and
 * the final score is filled in once the pass succeeds. Two lookups turn a rule into a script name
 * or a phrase for people.
 */
#include "text/MatchExplanation.h"

namespace orvik {
namespace {

class TellingParts {
 public:
  explicit TellingParts(MatchExplanation& explanation) : explanation_(explanation) {}
  void matchedAt(std::size_t position) { explanation_.matched.push_back(position); }
  void count(ScoreRule rule, std::size_t times = 1) {
    explanation_.counts[static_cast<std::size_t>(rule)] += times;
  }

 private:
  MatchExplanation& explanation_;
};

}  // namespace

// "vsc" in "visual studio code" gives matched {0, 2, 14}, with one leading match, two scattered,
// one word start, one start at zero, delay 0 and length 18: 5 + 2 + 4 + 6 - 0.36 = 16.64.
std::optional<MatchExplanation> explainMatch(std::span<const CharacterKey> candidate,
                                             std::span<const CharacterKey> query) {
  MatchExplanation explanation;
  TellingParts parts(explanation);
  const auto score = scoreMatchTelling(candidate, query, parts);
  // A query that fails halfway has already recorded its earlier matches, so the partial
  // explanation is dropped.
  if (!score) return std::nullopt;
  explanation.score = *score;
  return explanation;
}

std::string_view ruleKey(ScoreRule rule) {
  switch (rule) {
    case ScoreRule::leadingMatch:
      return "leadingMatch";
    case ScoreRule::adjacentMatch:
      return "adjacentMatch";
    case ScoreRule::scatteredMatch:
      return "scatteredMatch";
    case ScoreRule::wordStart:
      return "wordStart";
    case ScoreRule::startsAtZero:
      return "startsAtZero";
    case ScoreRule::delay:
      return "delay";
    case ScoreRule::length:
      return "length";
    case ScoreRule::emptyQuery:
      return "emptyQuery";
  }
  // Reached only by a value that has no case above.
  return "";
}

std::string_view ruleDescription(ScoreRule rule) {
  switch (rule) {
    case ScoreRule::leadingMatch:
      return "first character matches";
    case ScoreRule::adjacentMatch:
      return "adjacent match";
    case ScoreRule::scatteredMatch:
      return "scattered match";
    case ScoreRule::wordStart:
      return "word start";
    case ScoreRule::startsAtZero:
      return "starts at the first character";
    case ScoreRule::delay:
      return "first match's position";
    case ScoreRule::length:
      return "length";
    case ScoreRule::emptyQuery:
      return "empty text";
  }
  return "";
}

}  // namespace orvik
