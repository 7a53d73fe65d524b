/*
 * Fills the model at startup and keeps its app list, rates and icons current afterwards. `start`
 * scans the apps on the calling thread, loads the stored state in an order where later steps use
 * earlier ones, then begins icon warming and folder watching. A folder change leads to `reindex`,
 * which scans on the background runner and passes the list to `applyReindex`. Later results meant
 * for the model go through `whileAlive`, so they reach it only if it still exists.
 */
#include <algorithm>
#include <set>
#include <utility>

#include "calculator/RatesFetcher.h"
#include "index/IconCache.h"
#include "palette/AppModel.h"
#include "stores/FolderTables.h"
#include "stores/InsightsStore.h"
#include "stores/LaunchHistory.h"
#include "stores/Quicklinks.h"

namespace orvik {
namespace {

std::set<std::string> bundleIDsOf(const std::vector<AppEntry>& apps) {
  std::set<std::string> ids;
  for (const auto& entry : apps)
    ids.insert(entry.bundleID);
  return ids;
}

// With {a, b} before and {b, c, d} after, `countMissing(after, before)` is 2 (added) and
// `countMissing(before, after)` is 1 (gone).
std::size_t countMissing(const std::set<std::string>& from, const std::set<std::string>& in) {
  return static_cast<std::size_t>(std::count_if(
      from.begin(), from.end(), [&](const std::string& id) { return !in.contains(id); }));
}

}  // namespace

void AppModel::start() {
  if (!roles_) return;
  Roles& roles = *roles_;
  const Clock& clock = services_.clock;

  const MonotonicTime started = clock.monotonicNow();
  setApps(roles.appSource.scanApplications ? roles.appSource.scanApplications()
                                           : std::vector<AppEntry>());
  roles.log.info(LogCategory::index, "Indexed %ld apps in %lld ms",
                 {apps_.size(), elapsedMilliseconds(started, clock.monotonicNow())});

  // Must follow `setApps`: the loader is given `apps_` to work with.
  loadLaunchHistory();

  setQuicklinks(loadQuicklinks(roles.store).value_or(std::vector<Quicklink>()));
  // Builds rows from the apps and quicklinks already; the refresh at the end takes in what is
  // loaded after this.
  refreshResults(true);
  roles.log.info(LogCategory::index, "Loaded %ld quicklinks", {quicklinks_.size()});

  setRates(roles.store.readStore<CurrencyRates>(kRatesFile));
  refreshRatesIfStale();

  setInsights(loadInsights(roles.store).value_or(Insights::startingAt(clock.now())));
  setPicks(roles.store.loadStore<QueryPicks>(kPicksFile).value_or(QueryPicks()));

  folderMatches();
  warmIcons();
  watchAppFolders();
  refreshResults(true);
}

void AppModel::loadLaunchHistory() {
  if (!roles_) return;
  Ranker loaded = ranker_;
  // The qualifier selects the free function; unqualified, the name would find this member.
  orvik::loadLaunchHistory(loaded, apps_, roles_->store, roles_->seeds, services_.clock,
                           roles_->log);
  setRanker(std::move(loaded));
}

void AppModel::refreshRatesIfStale() {
  if (!roles_ || !roles_->ratesFetcher) return;
  // Rates exactly `kRatesMaxAge` old still count as current; with none held, a fetch always
  // starts.
  if (rates_ && !(services_.clock.now() - rates_->fetched > kRatesMaxAge)) return;
  // Overlapping fetches are allowed: the last one to finish wins.
  roles_->ratesFetcher->fetchRates(
      whileAlive([](AppModel& model, std::optional<CurrencyRates> fresh) {
        // A failed fetch keeps the rates already held.
        if (!fresh) return;
        model.setRates(std::move(fresh));
        model.refreshResults(true);
      }));
}

void AppModel::warmIcons() {
  if (!roles_ || !roles_->icons) return;
  std::vector<std::string> urls;
  urls.reserve(apps_.size());
  for (const auto& entry : apps_)
    urls.push_back(entry.url);
  // Taken before `urls` is moved away, for the log line.
  const auto count = urls.size();
  const MonotonicTime started = services_.clock.monotonicNow();
  roles_->icons->warm(std::move(urls),
                      [log = &roles_->log, clock = &services_.clock, count, started] {
                        log->info(LogCategory::index, "Warmed %ld app icons in %lld ms",
                                  {count, elapsedMilliseconds(started, clock->monotonicNow())});
                      });
}

void AppModel::watchAppFolders() {
  if (!roles_ || !roles_->fileWatch) return;
  // Called on the watcher's thread: it only hands the re-index to the main queue, where the model
  // is looked for again.
  auto onChange = [queue = &roles_->mainQueue, reindex = whileAlive([](AppModel& model) {
                                                 model.reindex();
                                               })] { queue->post(reindex); };
  appFolders_ = std::make_unique<AppFolderWatcher>(
      *roles_->fileWatch, roles_->log, roles_->appSource.applicationFolders, std::move(onChange));
  notify(ModelField::appFolders);
}

void AppModel::reindex() {
  if (!roles_ || !roles_->appSource.scanApplications) return;
  const MonotonicTime started = services_.clock.monotonicNow();
  // The worker gets its own copy of the scan function, so it does not reach into the model from
  // another thread.
  runInBackground(
      roles_->background, [scan = roles_->appSource.scanApplications] { return scan(); },
      whileAlive([started](AppModel& model, std::vector<AppEntry> fresh) {
        model.applyReindex(std::move(fresh), started);
      }));
}

void AppModel::applyReindex(std::vector<AppEntry> fresh, MonotonicTime started) {
  // Compares the lists entry by entry, so a folder event that altered no app ends here. An entry
  // changed under the same bundle ID goes on and logs 0 added, 0 gone.
  if (fresh == apps_) return;
  const auto before = bundleIDsOf(apps_);
  const auto after = bundleIDsOf(fresh);
  const auto count = fresh.size();
  setApps(std::move(fresh));
  refreshResults(true);
  roles_->log.info(LogCategory::index, "Re-indexed %ld apps in %lld ms, %ld added, %ld gone",
                   {count, elapsedMilliseconds(started, services_.clock.monotonicNow()),
                    countMissing(after, before), countMissing(before, after)});
  warmIcons();
}

}  // namespace orvik
