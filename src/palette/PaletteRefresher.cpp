/*
 * Keeps the model's applications, rates and icons current after loadPalette() has filled it. Scans
 * and downloads answer later through whileAlive(), which drops the answer once the refresher is
 * gone. New data goes into the model first and refreshResults() follows, so the rows are computed
 * from it.
 */
#include "palette/PaletteRefresher.h"

#include <algorithm>
#include <set>

#include "calculator/RatesFetcher.h"
#include "index/IconCache.h"
#include "palette/AppModel.h"

namespace orvik {
namespace {

std::set<std::string> desktopFileIDsOf(const std::vector<AppEntry>& apps) {
  std::set<std::string> ids;
  for (const auto& entry : apps)
    ids.insert(entry.desktopFileID);
  return ids;
}

// The argument order gives the meaning: with `{b, c, d}` as `from` and `{a, b}` as `in` the result
// is 2, the applications added; swapped, it is 1, the one gone.
std::size_t countMissing(const std::set<std::string>& from, const std::set<std::string>& in) {
  return static_cast<std::size_t>(std::count_if(
      from.begin(), from.end(), [&](const std::string& id) { return !in.contains(id); }));
}

}  // namespace

PaletteRefresher::PaletteRefresher(AppModel& model, const PaletteFiles& files, Roles roles)
    : model_(model),
      files_(files),
      roles_(roles),
      self_(std::make_shared<PaletteRefresher*>(this)) {}

PaletteRefresher::~PaletteRefresher() {
  // Stop the watcher's callbacks before anything they could reach goes.
  appFolders_.reset();
  // Expires the weak pointers held by pending callbacks, which then do nothing. Locking one keeps
  // only the pointer alive, not the refresher, so the callbacks must run on the thread that
  // destroys it.
  self_.reset();
}

void PaletteRefresher::start() {
  // Starting a download (a helper process) is left for the next turn of the main queue: its
  // answer comes later anyway, and the launcher's start need not wait for the process to begin.
  roles_.mainQueue.post(
      whileAlive([](PaletteRefresher& refresher) { refresher.refreshRatesIfStale(); }));
  warmIcons();
  watchAppFolders();
}

void PaletteRefresher::refreshRatesIfStale() {
  if (!roles_.ratesFetcher) return;
  // Missing rates are fetched at once. Held ones must be older than the limit: at exactly 21600
  // seconds they stay, one second more fetches.
  if (model_.rates() && !(files_.clock.now() - model_.rates()->fetched > kRatesMaxAge)) return;
  fetchRatesNow();
}

void PaletteRefresher::fetchRatesNow() {
  if (!roles_.ratesFetcher) return;
  // Counted because downloads may overlap: with two running, the first failure leaves 1 and the
  // state stays under way; the second leaves 0 and reports the failure.
  ++downloadsUnderWay_;
  setRatesDownload(RatesDownload::underWay);
  roles_.ratesFetcher->fetchRates(
      whileAlive([](PaletteRefresher& refresher, std::optional<CurrencyRates> fresh) {
        --refresher.downloadsUnderWay_;
        if (fresh) {
          // Set directly, since refreshResults() below recomputes the rows anyway;
          // setRatesDownload() could do so once more, before the rates are in.
          refresher.ratesDownload_ = RatesDownload::notTried;
          refresher.model_.setRates(std::move(fresh));
          refresher.model_.refreshResults(true);
          return;
        }
        // Another download may still bring them.
        if (refresher.downloadsUnderWay_ == 0) refresher.setRatesDownload(RatesDownload::failed);
      }));
}

void PaletteRefresher::setRatesDownload(RatesDownload download) {
  if (download == ratesDownload_) return;
  ratesDownload_ = download;
  // Only the row explaining missing rates reads this.
  if (!model_.rates()) model_.refreshResults(true);
}

void PaletteRefresher::warmIcons() {
  if (!roles_.icons) return;
  std::vector<std::string> paths;
  paths.reserve(model_.apps().size());
  for (const auto& entry : model_.apps())
    paths.push_back(entry.path);
  const auto count = paths.size();
  const MonotonicTime started = files_.clock.monotonicNow();
  // Captures the log and the clock but not the refresher, so those two must still exist when the
  // warming ends.
  roles_.icons->warm(std::move(paths), [log = &files_.log, clock = &files_.clock, count, started] {
    log->info(LogCategory::index, "Warmed {} app icons in {} ms", count,
              elapsedMilliseconds(started, clock->monotonicNow()));
  });
}

void PaletteRefresher::watchAppFolders() {
  if (!roles_.fileWatch) return;
  // Called on the watcher's thread: it only hands the re-index to the main queue, where the
  // refresher is looked for again.
  auto onChange = [queue = &roles_.mainQueue, reindex = whileAlive([](PaletteRefresher& refresher) {
                                                refresher.reindex();
                                              })] { queue->post(reindex); };
  appFolders_ = std::make_unique<AppFolderWatcher>(
      *roles_.fileWatch, files_.log, files_.appSource.applicationFolders, std::move(onChange));
  model_.notify(ModelField::appFolders);
}

void PaletteRefresher::reindex() {
  if (!files_.appSource.scanApplications) return;
  const MonotonicTime started = files_.clock.monotonicNow();
  // The worker's lambda holds a copy of the scan function and nothing of the refresher, which may
  // go while the scan runs.
  runInBackground(
      roles_.background, [scan = files_.appSource.scanApplications] { return scan(); },
      whileAlive([started](PaletteRefresher& refresher, std::vector<AppEntry> fresh) {
        refresher.applyReindex(std::move(fresh), started);
      }));
}

void PaletteRefresher::applyReindex(std::vector<AppEntry> fresh, MonotonicTime started) {
  if (fresh == model_.apps()) return;
  // The old ids must be collected before setApps() replaces the list, and the count taken before
  // `fresh` is moved from.
  const auto before = desktopFileIDsOf(model_.apps());
  const auto after = desktopFileIDsOf(fresh);
  const auto count = fresh.size();
  model_.setApps(std::move(fresh));
  model_.refreshResults(true);
  files_.log.info(LogCategory::index, "Re-indexed {} apps in {} ms, {} added, {} gone", count,
                  elapsedMilliseconds(started, files_.clock.monotonicNow()),
                  countMissing(after, before), countMissing(before, after));
  warmIcons();
}

}  // namespace orvik
