#include "palette/SessionCommandRows.h"

#include <array>

#include "palette/QueryText.h"
#include "palette/SessionCommands.h"

namespace orvik {
namespace {

// Rows are matched by the command's name, whatever the row shows while it waits: a row that
// turns into its question keeps its place.
const FuzzyText& nameMatch(SessionAction action) {
  static const auto names = [] {
    std::array<FuzzyText, kAllSessionActions.size()> folded;
    for (std::size_t i = 0; i < kAllSessionActions.size(); ++i)
      folded[i] = FuzzyText::fold(title(kAllSessionActions[i]));
    return folded;
  }();
  return names[static_cast<std::size_t>(action)];
}

}  // namespace

void SessionCommandRows::offerRows(const FuzzyText&, const Offer& offer) {
  if (!rows_ || !sessionCommandsEnabled(defaults_)) return;
  for (auto& row : rows_()) {
    const auto action = row.action;
    offer({std::move(row)}, nameMatch(action));
  }
}

bool couldOfferSessionRows(const Defaults& defaults, std::string_view text) {
  if (!sessionCommandsEnabled(defaults)) return false;
  const auto typed = trimmed(text);
  if (typed.empty()) return false;
  const FuzzyText query = FuzzyText::fold(typed);
  for (auto action : kAllSessionActions) {
    if (fuzzyScore(nameMatch(action).keys(), query.keys())) return true;
  }
  return false;
}

}  // namespace orvik
