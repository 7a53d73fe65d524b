/*
 * Feeds a provider catalog from three sources: a background scan of the provider folders, the list
 * of applications and the desktop's switches. A folder change passes from the watcher's thread to
 * the main queue, which starts a new scan, and the result enters the catalog together with the
 * applications held at that moment. Changed switches are read and handed over separately. Late
 * callbacks reach the watch through a weak pointer. A second entry point does the reading once, on
 * the calling thread, for a single query.
 */
#include "linux/SearchProviderWatch.h"

#include "index/AppFolderWatcher.h"
#include "linux/GnomeSearchSettings.h"
#include "linux/KrunnerSettings.h"
#include "palette/ProviderCatalog.h"
#include "system/MessageLanguages.h"

namespace orvik {

SearchProviderWatch::SearchProviderWatch(ProviderCatalog& catalog, Places places, Roles roles)
    : catalog_(catalog),
      places_(std::move(places)),
      roles_(roles),
      folders_(searchProviderFolders(places_.desktop)),
      self_(std::make_shared<SearchProviderWatch*>(this)) {}

SearchProviderWatch::~SearchProviderWatch() {
  // Stop every callback before anything it could reach goes.
  watcher_.reset();
  krunner_.reset();
  gnome_.reset();
  // The weak copies expire here, so a scan result or a posted rescan still on its way does nothing
  // when it arrives.
  self_.reset();
}

void SearchProviderWatch::start() {
  if (started_) return;
  started_ = true;
  gnome_ = std::make_unique<GnomeSearchSettings>([this] { readSwitches(); });
  krunner_ = std::make_unique<KrunnerSettings>(places_.configHome, places_.desktop.home,
                                               [this] { readSwitches(); });
  // Read ahead of the scan, so that the catalog knows the switches by the time the first providers
  // come in.
  readSwitches();
  if (roles_.fileWatch) {
    std::vector<std::string> paths;
    for (const auto& folder : folders_)
      paths.push_back(folder.path);
    // Called on the watcher's thread: it only hands the scan to the main queue.
    auto onChange = [queue = &roles_.mainQueue, rescan = whileAlive([](SearchProviderWatch& watch) {
                                                  watch.rescan();
                                                })] { queue->post(rescan); };
    watcher_ = roles_.fileWatch->watch(paths, AppFolderWatcher::kLatency, std::move(onChange));
    if (!watcher_)
      roles_.log.error(LogCategory::index,
                       "Cannot watch the search provider folders; providers are found at start "
                       "only");
  }
  // Comes after the watch is set up, so a file that changes during this scan leads to another one
  // instead of being missed.
  rescan();
}

void SearchProviderWatch::rescan() {
  auto languages = messageLanguages(places_.desktop.messageLocale);
  // The scan works on its own copies of the folders and languages and needs nothing from the watch
  // while it runs.
  runInBackground(
      roles_.background,
      [folders = folders_, languages = std::move(languages)] {
        return scanSearchProviders(folders, languages);
      },
      whileAlive([](SearchProviderWatch& watch, SearchProviderScan scan) {
        watch.applyScan(std::move(scan));
      }));
}

void SearchProviderWatch::applyScan(SearchProviderScan scan) {
  for (auto& problem : scan.malformed) {
    // The insertion succeeds only for a new pair of path and reason: a file broken in the same way
    // stays quiet on the next scan, while a new reason for the same path is logged.
    if (logged_.emplace(problem.path, problem.reason).second)
      roles_.log.error(LogCategory::index, "Skipped the search provider file {}: {}", problem.path,
                       problem.reason);
  }
  // The count is logged only when the list differs from the last one. A first scan that finds
  // nothing equals the empty starting list and logs nothing.
  if (scan.providers != found_)
    roles_.log.info(LogCategory::index, "Found {} search providers", scan.providers.size());
  found_ = std::move(scan.providers);
  catalog_.setFound(found_, apps_);
}

void SearchProviderWatch::setApps(std::vector<AppEntry> apps) {
  apps_ = std::move(apps);
  // Before the first scan there is nothing to name.
  if (!found_.empty()) catalog_.setFound(found_, apps_);
}

void SearchProviderWatch::readSwitches() {
  // Starts from a fresh value that replaces the catalog's switches as a whole. A reader that does
  // not exist yet is skipped, in case the other one reports a change while it is still being made.
  DesktopSearchSwitches switches;
  if (gnome_) gnome_->readInto(switches);
  if (krunner_) switches.krunnerEnabled = krunner_->pluginSwitches();
  catalog_.setDesktopSwitches(std::move(switches));
}

void findSearchProvidersNow(ProviderCatalog& catalog, const SearchProviderWatch::Places& places,
                            const std::vector<AppEntry>& apps, Log& log) {
  auto scan = scanSearchProviders(searchProviderFolders(places.desktop),
                                  messageLanguages(places.desktop.messageLocale));
  for (const auto& problem : scan.malformed)
    log.error(LogCategory::index, "Skipped the search provider file {}: {}", problem.path,
              problem.reason);
  DesktopSearchSwitches switches;
  GnomeSearchSettings({}).readInto(switches);
  switches.krunnerEnabled =
      KrunnerSettings(places.configHome, places.desktop.home, {}).pluginSwitches();
  catalog.setDesktopSwitches(std::move(switches));
  catalog.setFound(std::move(scan.providers), apps);
}

}  // namespace orvik
