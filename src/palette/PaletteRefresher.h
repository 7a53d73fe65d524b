#pragma once

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "index/AppFolderWatcher.h"
#include "palette/MissingRates.h"
#include "palette/PaletteFiles.h"
#include "platform/Background.h"
#include "platform/FileWatcher.h"
#include "platform/MainQueue.h"

namespace orvik {

class AppModel;
class IconCache;
class RatesFetcher;

// Keeps a loaded palette fresh while the launcher runs: re-indexes when an application folder
// changes, fetches rates that are stale and loads the applications' icons ahead of the first
// summon. One per launcher, created after the model and gone before it; main thread.
class PaletteRefresher {
 public:
  // The refresher keeps references: each must outlive it. A null watch service, icon cache or
  // rates fetcher leaves that step out.
  struct Roles {
    MainQueue& mainQueue;
    Background& background;
    FileWatchService* fileWatch = nullptr;
    IconCache* icons = nullptr;
    RatesFetcher* ratesFetcher = nullptr;
  };

  // Held rates older than this are fetched again.
  static constexpr std::chrono::seconds kRatesMaxAge{21600};

  PaletteRefresher(AppModel& model, const PaletteFiles& files, Roles roles);
  ~PaletteRefresher();
  PaletteRefresher(const PaletteRefresher&) = delete;
  PaletteRefresher& operator=(const PaletteRefresher&) = delete;

  // Warms the icons, starts watching the application folders and, on the main queue's next
  // turn, fetches stale rates. Once.
  void start();
  void refreshRatesIfStale();
  // Starts a download of the rates whatever the age of the held ones: what Return on the row
  // explaining their absence asks for. Overlapping downloads are allowed; the last to finish wins.
  void fetchRatesNow();
  // Where the downloads stand, for that row. An open palette's rows are recomputed when it
  // changes.
  RatesDownload ratesDownload() const { return ratesDownload_; }
  void warmIcons();
  // Rescans in the background; the result replaces the model's applications only when it
  // differs.
  void reindex();
  // The folder watcher, while one is running.
  const AppFolderWatcher* appFolders() const { return appFolders_.get(); }

 private:
  void watchAppFolders();
  void applyReindex(std::vector<AppEntry> fresh, MonotonicTime started);
  // Runs `action` on the refresher if it still exists when called.
  template <class Action>
  auto whileAlive(Action action) {
    return [alive = std::weak_ptr<PaletteRefresher*>(self_),
            action = std::move(action)](auto&&... args) mutable {
      if (auto refresher = alive.lock()) action(**refresher, std::forward<decltype(args)>(args)...);
    };
  }

  AppModel& model_;
  PaletteFiles files_;
  Roles roles_;
  std::unique_ptr<AppFolderWatcher> appFolders_;
  void setRatesDownload(RatesDownload download);

  RatesDownload ratesDownload_ = RatesDownload::notTried;
  int downloadsUnderWay_ = 0;
  // Handed out weakly to callbacks that may outlive the refresher.
  std::shared_ptr<PaletteRefresher*> self_;
};

}  // namespace orvik
