#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "index/AppFolderWatcher.h"
#include "index/AppSource.h"
#include "palette/AppModel.h"
#include "platform/Background.h"
#include "platform/Clipboard.h"
#include "platform/FileWatcher.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/WindowSystem.h"
#include "platform/Workspace.h"
#include "stores/JsonStore.h"
#include "stores/UsageSeeds.h"

namespace orvik {

class IconCache;
class RatesFetcher;

// The palette at work: fills the model at start, keeps it fresh (re-indexing when an application
// folder changes, fetching stale rates, warming icons) and performs its rows with the outside
// roles it owns. One per process, created after the model and gone before it; main thread.
class PaletteSession {
 public:
  // What starting, refreshing and performing rows use. The session keeps references: each must
  // outlive it. A null watch service, icon cache or rates fetcher leaves that step out.
  struct Roles {
    Log& log;
    MainQueue& mainQueue;
    Background& background;
    Workspace& workspace;
    Clipboard& clipboard;
    JsonStore& store;
    UsageSeeds& seeds;
    WindowSystem& windows;
    AppSource appSource;
    FileWatchService* fileWatch = nullptr;
    IconCache* icons = nullptr;
    RatesFetcher* ratesFetcher = nullptr;
  };

  // Held rates older than this are fetched again.
  static constexpr std::chrono::seconds kRatesMaxAge{21600};

  // `model` and the services must outlive the session.
  PaletteSession(AppModel& model, AppModel::Services services, Roles roles);
  ~PaletteSession();
  PaletteSession(const PaletteSession&) = delete;
  PaletteSession& operator=(const PaletteSession&) = delete;

  // Indexes the applications and loads every store, then keeps them fresh. Called once.
  void start();
  void loadLaunchHistory();
  void refreshRatesIfStale();
  void warmIcons();
  void watchAppFolders();
  // Rescans in the background; the result replaces `apps` only when it differs.
  void reindex();
  // The folder watcher, while one is running.
  const AppFolderWatcher* appFolders() const { return appFolders_.get(); }

  // Performs a row: counts the activation, records a launch where the row has a rank key, then
  // launches, opens, moves the window, switches the appearance or copies. Never fails toward the
  // caller; failures are logged.
  void perform(const PaletteItem& item);
  // Pins the highlighted row up (+1) or down (-1) for the current text.
  void nudgeSelection(std::int64_t delta);

 private:
  void recordLaunch(const std::string& rankKey);
  void applyReindex(std::vector<AppEntry> fresh, MonotonicTime started);
  // Runs `action` on the session if it still exists when called.
  template <class Action>
  auto whileAlive(Action action) {
    return [alive = std::weak_ptr<PaletteSession*>(self_),
            action = std::move(action)](auto&&... args) mutable {
      if (auto session = alive.lock()) action(**session, std::forward<decltype(args)>(args)...);
    };
  }

  AppModel& model_;
  AppModel::Services services_;
  Roles roles_;
  std::unique_ptr<AppFolderWatcher> appFolders_;
  // Handed out weakly to callbacks that may outlive the session.
  std::shared_ptr<PaletteSession*> self_;
};

}  // namespace orvik
