/*
 * Fills the ranker at start-up from the stored history or, failing that, from usage seeds, which
 * are merged into the ranker passed in and then stored.
 */
#include "stores/LaunchHistory.h"

namespace orvik {

void loadLaunchHistory(Ranker& ranker, const std::vector<AppEntry>& apps, JsonStore& store,
                       UsageSeeds& seeds, const Clock& clock, Log& log) {
  if (auto stored = store.loadStore<Ranker>(kStatsFile)) {
    ranker = std::move(*stored);
    log.info(LogCategory::index, "Loaded launch history for {} apps", ranker.usage.size());
    return;
  }
  // The logged time covers the lookup, the merge and the write.
  auto start = clock.monotonicNow();
  auto found = seeds.seedsFor(apps);
  ranker.mergeSeeds(found);
  store.writeStore(ranker, kStatsFile);
  log.info(LogCategory::index, "Seeded {} of {} apps from GNOME Shell in {} ms", found.size(),
           apps.size(), elapsedMilliseconds(start, clock.monotonicNow()));
}

}  // namespace orvik
