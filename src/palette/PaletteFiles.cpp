/*
 * Fills the model from the applications and the stores in one pass. A store that holds nothing
 * yields an empty or fresh default, except the rates, which may stay absent. Rows are ranked only
 * at the end, when everything is in place.
 */
#include "palette/PaletteFiles.h"

#include "palette/AppModel.h"
#include "stores/InsightsStore.h"
#include "stores/LaunchHistory.h"
#include "stores/Quicklinks.h"

namespace orvik {

void loadPalette(AppModel& model, const PaletteFiles& files) {
  const MonotonicTime started = files.clock.monotonicNow();
  model.setApps(files.appSource.scanApplications ? files.appSource.scanApplications()
                                                 : std::vector<AppEntry>());
  files.log.info(LogCategory::index, "Indexed {} apps in {} ms", model.apps().size(),
                 elapsedMilliseconds(started, files.clock.monotonicNow()));

  // The history is loaded against the applications, so setApps() must come first; the filled copy
  // then replaces the model's ranker.
  Ranker history = model.ranker();
  loadLaunchHistory(history, model.apps(), files.store, files.seeds, files.clock, files.log);
  model.setRanker(std::move(history));

  model.setQuicklinks(loadQuicklinks(files.store).value_or(std::vector<Quicklink>()));
  files.log.info(LogCategory::index, "Loaded {} quicklinks", model.quicklinks().size());

  model.setRates(files.store.readStore<CurrencyRates>(kRatesFile));
  model.setInsights(loadInsights(files.store).value_or(Insights::startingAt(files.clock.now())));
  model.setPicks(files.store.loadStore<QueryPicks>(kPicksFile).value_or(QueryPicks()));
  model.refreshResults(true);
}

}  // namespace orvik
