/*
 * Fills the model at start, keeps its applications and rates current while the launcher runs, and
 * performs the row the user chose. What is learnt from use follows one path: a copy of the model's
 * counters, ranker or picks is changed, the setter puts it back, and the model's value is then
 * written to its store. Scans and downloads finish later and return through callbacks wrapped in
 * whileAlive().
 */
#include "palette/PaletteSession.h"

#include <algorithm>
#include <set>
#include <utility>

#include "calculator/RatesFetcher.h"
#include "index/IconCache.h"
#include "palette/QueryText.h"
#include "stores/InsightsStore.h"
#include "stores/LaunchHistory.h"
#include "stores/QuicklinkURL.h"
#include "stores/Quicklinks.h"

namespace orvik {
namespace {

// A set, so two entries with the same desktop-file ID count once in the added and gone figures.
std::set<std::string> desktopFileIDsOf(const std::vector<AppEntry>& apps) {
  std::set<std::string> ids;
  for (const auto& entry : apps)
    ids.insert(entry.desktopFileID);
  return ids;
}

// Counts the ids of `from` that `in` lacks, so swapping the arguments turns the number added into
// the number gone.
std::size_t countMissing(const std::set<std::string>& from, const std::set<std::string>& in) {
  return static_cast<std::size_t>(std::count_if(
      from.begin(), from.end(), [&](const std::string& id) { return !in.contains(id); }));
}

}  // namespace

PaletteSession::PaletteSession(AppModel& model, AppModel::Services services, Roles roles)
    : model_(model),
      services_(services),
      roles_(std::move(roles)),
      self_(std::make_shared<PaletteSession*>(this)) {
  // The model gets a callable, not a fixed answer: the window service is asked each time it is
  // called.
  model_.setWindowCommandsSupported(
      [&windows = roles_.windows] { return windows.supportsWindowCommands(); });
}

PaletteSession::~PaletteSession() {
  // Stop the watcher's callbacks before anything they could reach goes.
  appFolders_.reset();
  self_.reset();
}

// The order matters. The launch history is loaded against the applications, and the staleness
// check reads the held rates, so each follows what it needs. The rows are ranked once with
// applications, history and quicklinks, and again at the end, when rates, counters and picks are
// in.
void PaletteSession::start() {
  const Clock& clock = services_.clock;

  const MonotonicTime started = clock.monotonicNow();
  model_.setApps(roles_.appSource.scanApplications ? roles_.appSource.scanApplications()
                                                   : std::vector<AppEntry>());
  roles_.log.info(LogCategory::index, "Indexed {} apps in {} ms", model_.apps().size(),
                  elapsedMilliseconds(started, clock.monotonicNow()));

  loadLaunchHistory();

  model_.setQuicklinks(loadQuicklinks(roles_.store).value_or(std::vector<Quicklink>()));
  model_.refreshResults(true);
  roles_.log.info(LogCategory::index, "Loaded {} quicklinks", model_.quicklinks().size());

  model_.setRates(roles_.store.readStore<CurrencyRates>(kRatesFile));
  refreshRatesIfStale();

  model_.setInsights(loadInsights(roles_.store).value_or(Insights::startingAt(clock.now())));
  model_.setPicks(roles_.store.loadStore<QueryPicks>(kPicksFile).value_or(QueryPicks()));

  warmIcons();
  watchAppFolders();
  model_.refreshResults(true);
}

void PaletteSession::loadLaunchHistory() {
  Ranker loaded = model_.ranker();
  // Qualified because the member of the same name hides the free function; without the qualifier
  // the call would not compile.
  orvik::loadLaunchHistory(loaded, model_.apps(), roles_.store, roles_.seeds, services_.clock,
                           roles_.log);
  model_.setRanker(std::move(loaded));
}

void PaletteSession::refreshRatesIfStale() {
  if (!roles_.ratesFetcher) return;
  // Held rates are kept until their age passes kRatesMaxAge; an age exactly equal to it does not
  // fetch. Having no rates at all skips the age test and fetches.
  if (model_.rates() && !(services_.clock.now() - model_.rates()->fetched > kRatesMaxAge)) return;
  // Overlapping fetches are allowed: the last one to finish wins.
  roles_.ratesFetcher->fetchRates(
      whileAlive([](PaletteSession& session, std::optional<CurrencyRates> fresh) {
        if (!fresh) return;
        session.model_.setRates(std::move(fresh));
        session.model_.refreshResults(true);
      }));
}

void PaletteSession::warmIcons() {
  if (!roles_.icons) return;
  std::vector<std::string> paths;
  paths.reserve(model_.apps().size());
  for (const auto& entry : model_.apps())
    paths.push_back(entry.path);
  // Taken now because the vector is moved away below, and the log line in the callback needs the
  // number.
  const auto count = paths.size();
  const MonotonicTime started = services_.clock.monotonicNow();
  roles_.icons->warm(std::move(paths),
                     [log = &roles_.log, clock = &services_.clock, count, started] {
                       log->info(LogCategory::index, "Warmed {} app icons in {} ms", count,
                                 elapsedMilliseconds(started, clock->monotonicNow()));
                     });
}

void PaletteSession::watchAppFolders() {
  if (!roles_.fileWatch) return;
  // Called on the watcher's thread: it only hands the re-index to the main queue, where the session
  // is looked for again.
  auto onChange = [queue = &roles_.mainQueue, reindex = whileAlive([](PaletteSession& session) {
                                                session.reindex();
                                              })] { queue->post(reindex); };
  appFolders_ = std::make_unique<AppFolderWatcher>(
      *roles_.fileWatch, roles_.log, roles_.appSource.applicationFolders, std::move(onChange));
  model_.notify(ModelField::appFolders);
}

void PaletteSession::reindex() {
  if (!roles_.appSource.scanApplications) return;
  // Taken before the scan is handed over, so the logged time includes any wait for the worker and
  // the refresh of the rows.
  const MonotonicTime started = services_.clock.monotonicNow();
  runInBackground(
      roles_.background, [scan = roles_.appSource.scanApplications] { return scan(); },
      whileAlive([started](PaletteSession& session, std::vector<AppEntry> fresh) {
        session.applyReindex(std::move(fresh), started);
      }));
}

void PaletteSession::applyReindex(std::vector<AppEntry> fresh, MonotonicTime started) {
  // A list that compares equal skips the refresh, the log line and the icon warming. An unequal
  // list with the same IDs still goes in, logged as 0 added, 0 gone.
  if (fresh == model_.apps()) return;
  const auto before = desktopFileIDsOf(model_.apps());
  const auto after = desktopFileIDsOf(fresh);
  const auto count = fresh.size();
  model_.setApps(std::move(fresh));
  model_.refreshResults(true);
  roles_.log.info(LogCategory::index, "Re-indexed {} apps in {} ms, {} added, {} gone", count,
                  elapsedMilliseconds(started, services_.clock.monotonicNow()),
                  countMissing(after, before), countMissing(before, after));
  warmIcons();
}

void PaletteSession::perform(const PaletteItem& item) {
  // Recorded before the item is tried, so an activation that then fails, such as a quicklink
  // without a usable URL, is recorded too.
  Insights counted = model_.insights();
  counted.recordActivation(item.id(), item.title());
  model_.setInsights(std::move(counted));
  // The only place the counters are saved: summons counted since the last activation go too.
  roles_.store.writeStore(model_.insights(), kInsightsFile);

  switch (item.kind()) {
    case PaletteItem::Kind::app: {
      const auto& entry = std::get<AppEntry>(item.payload);
      // The dereference relies on rankKey() having a value for applications, as it does for
      // folders and quicklinks below. The launch is recorded before its outcome is known; a
      // failure is only logged.
      recordLaunch(*rankKey(item));
      roles_.log.info(LogCategory::app, "Launching {}", entry.name);
      roles_.workspace.openApplication(
          entry.path, [log = &roles_.log, name = entry.name](std::optional<std::string> failure) {
            if (failure) {
              log->error(LogCategory::app, "Could not launch {}: {}", name, *failure);
            }
          });
      return;
    }
    case PaletteItem::Kind::folder: {
      const auto& folder = std::get<LocatedFolder>(item.payload);
      recordLaunch(*rankKey(item));
      roles_.log.info(LogCategory::app, "Opening {}", folder.localizedName);
      roles_.workspace.openURL(folder.folderURL);
      return;
    }
    case PaletteItem::Kind::quicklink: {
      const auto& hit = std::get<QuicklinkHit>(item.payload);
      // Resolved before recordLaunch(), so a link that yields no URL gains nothing in the ranking.
      // One that resolves but that nothing opens is still recorded.
      auto url = resolvedURL(hit);
      if (!url) {
        roles_.log.error(LogCategory::app, "Quicklink {} has no usable URL", hit.link.name);
        return;
      }
      recordLaunch(*rankKey(item));
      roles_.log.info(LogCategory::app, "Opening {}", hit.link.name);
      if (!roles_.workspace.openURL(*url)) {
        roles_.log.error(LogCategory::app, "Nothing opened {} for quicklink {}", *url,
                         hit.link.name);
      }
      return;
    }
    case PaletteItem::Kind::command:
      roles_.windows.performWindowAction(std::get<WindowAction>(item.payload));
      return;
    case PaletteItem::Kind::appearance:
      // The switch can block for a while, so it runs on a worker; only its failure comes back.
      runInBackground(
          roles_.background, [appearance = &services_.appearance] { return appearance->toggle(); },
          [log = &roles_.log](std::optional<std::string> failure) {
            if (failure) {
              log->error(LogCategory::app, "Could not switch appearance: {}", *failure);
            }
          });
      return;
    case PaletteItem::Kind::calculation: {
      // The copy value goes to the clipboard, not the text displayed in the row.
      const auto& copyValue = std::get<Calculation>(item.payload).copyValue;
      if (roles_.clipboard.setString(copyValue)) {
        roles_.log.info(LogCategory::app, "Copied {}", copyValue);
      } else {
        roles_.log.error(LogCategory::app, "The desktop did not take the copy of {}", copyValue);
      }
      return;
    }
  }
}

void PaletteSession::recordLaunch(const std::string& rankKey) {
  // The setter must come before the write, which saves the model's ranker and not this copy.
  Ranker counted = model_.ranker();
  counted.recordLaunch(rankKey, services_.clock.now());
  model_.setRanker(std::move(counted));
  roles_.store.writeStore(model_.ranker(), kStatsFile);
}

void PaletteSession::nudgeSelection(std::int64_t delta) {
  // Picks are kept per query, so with no query text there is nothing to attach a nudge to.
  const std::string query = pickQuery(model_.query());
  if (query.empty()) return;
  const auto item = model_.selectedItem();
  if (!item) return;
  const std::string id = item->id();

  QueryPicks nudged = model_.picks();
  nudged.nudge(query, id, delta);
  model_.setPicks(std::move(nudged));
  roles_.store.writeStore(model_.picks(), kPicksFile);
  roles_.log.info(LogCategory::app, "Nudged {} by {} for \u201c{}\u201d", id, delta, query);
  // Recomputes the rows with the changed picks, so the nudge can take effect at once.
  model_.refreshResults(true);
}

}  // namespace orvik
