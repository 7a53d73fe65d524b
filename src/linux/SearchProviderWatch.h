#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "index/AppEntry.h"
#include "platform/Background.h"
#include "platform/FileWatcher.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/SearchProviders.h"
#include "system/DesktopEntryScanner.h"
#include "system/SearchProviderScanner.h"

namespace orvik {

class GnomeSearchSettings;
class KrunnerSettings;
class ProviderCatalog;

// Keeps a catalog of the desktop's search providers up to date while the launcher runs: finds
// the provider files in the background at start and again when a providers' folder changes,
// names GNOME's providers after the applications it is given, and follows GNOME's and KDE's
// switches. Each broken provider file is logged once. Main thread; the catalog and the roles
// outlive it.
class SearchProviderWatch {
 public:
  struct Roles {
    MainQueue& mainQueue;
    Background& background;
    FileWatchService* fileWatch = nullptr;  // null: the folders are read at start only
    Log& log;
  };
  // What the scan needs from the environment: home and config folder for krunnerrc.
  struct Places {
    DesktopEnvironment desktop;
    std::string configHome;
  };

  SearchProviderWatch(ProviderCatalog& catalog, Places places, Roles roles);
  ~SearchProviderWatch();
  SearchProviderWatch(const SearchProviderWatch&) = delete;
  SearchProviderWatch& operator=(const SearchProviderWatch&) = delete;

  // Reads the desktop's switches, starts the first scan and the watches. Once.
  void start();
  // Scans the folders again in the background.
  void rescan();
  // The installed applications, whose names and icons GNOME's providers take; again after each
  // re-index.
  void setApps(std::vector<AppEntry> apps);

 private:
  void applyScan(SearchProviderScan scan);
  void readSwitches();
  template <class Action>
  auto whileAlive(Action action) {
    return [alive = std::weak_ptr<SearchProviderWatch*>(self_),
            action = std::move(action)](auto&&... args) mutable {
      if (auto watch = alive.lock()) action(**watch, std::forward<decltype(args)>(args)...);
    };
  }

  ProviderCatalog& catalog_;
  Places places_;
  Roles roles_;
  std::vector<SearchProviderFolder> folders_;
  std::vector<SearchProvider> found_;
  std::vector<AppEntry> apps_;
  // Broken files already logged, as path and reason: each is told once.
  std::set<std::pair<std::string, std::string>> logged_;
  std::unique_ptr<GnomeSearchSettings> gnome_;
  std::unique_ptr<KrunnerSettings> krunner_;
  std::unique_ptr<FileWatcher> watcher_;
  bool started_ = false;
  // Handed out weakly to callbacks that may outlive the watch.
  std::shared_ptr<SearchProviderWatch*> self_;
};

// For a program that answers once (`orvik query --providers`): the providers and the desktop's
// switches as they are now, read on the calling thread. Broken files are logged.
void findSearchProvidersNow(ProviderCatalog& catalog, const SearchProviderWatch::Places& places,
                            const std::vector<AppEntry>& apps, Log& log);

}  // namespace orvik
