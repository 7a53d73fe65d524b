#pragma once

#include <memory>
#include <string>

#include "palette/AppModel.h"
#include "palette/PaletteRefresher.h"
#include "palette/RowPerformer.h"
#include "stores/UserFolders.h"
#include "system/PaletteRoot.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {

class Background;
class Clock;
class Defaults;
class FileWatchService;
class HttpClient;
class IconCache;
class IconProvider;
class JsonStore;
class Log;
class MainQueue;
class OpenWindows;
class ProviderCatalog;
class SearchProviderWatch;
class Clipboard;
class RatesFetcher;
class Screens;
class UsageSeeds;
class WindowSystem;
class Workspace;
class AppearanceService;

// Everything the launcher runs on, built from the environment: the Linux adapters, and the palette
// they load, keep fresh and perform. Create it on the main thread after the Qt application object;
// with a QGuiApplication it uses the real clipboard, screens and icons, with only a
// QCoreApplication it runs headless (no clipboard, no screens, no icons).
class LinuxRuntime {
 public:
  struct Options {
    bool watchAppFolders = true;  // re-index when an application folder changes
    bool warmIcons = true;        // load application icons ahead of the first summon
    bool downloadRates = true;    // fetch currency rates when the held ones are stale
    bool verboseLog = false;      // log lines on stderr as well as the journal
  };

  explicit LinuxRuntime(Options options,
                        RuntimeEnvironment environment = RuntimeEnvironment::fromProcess());
  ~LinuxRuntime();
  LinuxRuntime(const LinuxRuntime&) = delete;
  LinuxRuntime& operator=(const LinuxRuntime&) = delete;

  // Loads everything into the model and starts keeping it fresh (once).
  void start();

  PaletteRoot& palette() { return *palette_; }
  AppModel& model() { return palette_->model(); }
  RowPerformer& performer() { return *palette_->performer(); }
  // Null before `start`.
  PaletteRefresher* refresher() { return palette_->refresher(); }
  const RuntimeEnvironment& environment() const { return environment_; }
  const UserFolders& folders() const { return folders_; }
  bool hasGraphicalSession() const { return graphical_; }

  Log& log();
  Clock& clock();
  MainQueue& mainQueue();
  Background& background();
  Defaults& defaults();
  JsonStore& store();
  Workspace& workspace();
  Clipboard& clipboard();
  Screens& screens();
  AppearanceService& appearance();
  WindowSystem& windows();
  // Other applications' windows, where this desktop lets Orvik list them; null elsewhere.
  OpenWindows* openWindows();
  // Null when running headless.
  IconProvider* iconProvider();
  // Null when running headless (icons are drawn only with a graphical session).
  IconCache* icons();
  // Null when downloads are left out.
  RatesFetcher* ratesFetcher();
  // The desktop's search providers on the session bus; null without a session bus.
  SearchProviders* searchProviders();
  // The desktop's search providers, found and followed from `start` on.
  ProviderCatalog& searchProviderCatalog() { return palette_->providerCatalog(); }

 private:
  struct Adapters;

  Options options_;
  RuntimeEnvironment environment_;
  UserFolders folders_;
  bool graphical_;
  // Declared before the palette, so that it goes after it: the model's pending work refers to it.
  std::unique_ptr<Adapters> adapters_;
  std::unique_ptr<PaletteRoot> palette_;
  // Writes into the palette's store, so it goes first.
  std::unique_ptr<RatesFetcher> ratesFetcher_;
  // Feeds the catalog from the model's applications; goes before both.
  std::unique_ptr<SearchProviderWatch> providerWatch_;
  std::size_t appsObserver_ = 0;
};

}  // namespace orvik
