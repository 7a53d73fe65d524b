/*
 * Offers a row for each open window that the typed text matches, passing on the better scoring of
 * its two texts.
 */
#include "palette/WindowRows.h"

namespace orvik {

void WindowRows::offerRows(const FuzzyText& typed, const Offer& offer) {
  if (!list_.offered()) return;
  for (const auto& entry : list_.entries()) {
    const auto byTitle = fuzzyScore(entry.title.keys(), typed.keys());
    const auto byApp = fuzzyScore(entry.appAndTitle.keys(), typed.keys());
    if (!byTitle && !byApp) continue;
    // On a tie the title is used; the application text must score strictly higher or be the only
    // match.
    const bool appScoresBetter = byApp && (!byTitle || *byApp > *byTitle);
    offer(PaletteItem{entry.hit}, appScoresBetter ? entry.appAndTitle : entry.title);
  }
}

}  // namespace orvik
