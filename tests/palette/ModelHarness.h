#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calculator/RatesFetcher.h"
#include "index/IconCache.h"
#include "palette/AppModel.h"
#include "stores/FolderTables.h"
#include "stores/JsonStore.h"
#include "support/FakeAppearance.h"
#include "support/FakeClock.h"
#include "support/FakeScreens.h"
#include "support/ManualBackground.h"
#include "support/ManualQueue.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingDesktop.h"
#include "support/RecordingLog.h"
#include "support/ScriptedSearchProviders.h"
#include "support/ScriptedSessionControl.h"
#include "support/TempDir.h"
#include "system/PaletteRoot.h"

namespace orvik::testing {

// Any icon will do: the tests only see which paths were asked for.
class CountingIconProvider : public IconProvider {
 public:
  IconHandle iconForPath(const std::string& path) override {
    asked.push_back(path);
    return std::make_shared<IconImage>();
  }
  std::vector<std::string> asked;
};

inline AppEntry installedApp(const std::string& name, const std::string& id) {
  return {"/apps/" + id, name, id, FuzzyText::fold(name)};
}

// The palette as the launcher puts it together, with every outside role faked and its stores in
// a temporary data folder. The scan returns `installed` (and takes `scanTime` of virtual time).
struct ModelHarness {
  static constexpr std::string_view kFolderName = "Orvik";

  FakeClock clock;
  ManualQueue queue{&clock};
  ManualBackground background{queue};
  MemoryDefaults defaults;
  FakeScreens screens;
  FakeAppearance appearance;
  RecordingLog log;
  TempDir home;
  // The same folder the palette's own store uses, for the tests' reading and writing.
  JsonStore store{home / std::string(kFolderName), log};
  Effects effects;
  RecordingWorkspace workspace{queue, effects};
  RecordingClipboard clipboard{effects};
  RecordingWindows windows{effects};
  FakeSeeds seeds;
  ManualWatchService watch;
  ManualHttpClient http;
  RatesFetcher fetcher{http, defaults, clock, log,
                       [this](const CurrencyRates& rates) { store.writeStore(rates, kRatesFile); }};
  ScriptedSearchProviders providers;
  ScriptedSessionControl sessionControl;
  CountingIconProvider iconProvider;
  IconCache icons{iconProvider, queue};

  std::vector<AppEntry> installed;
  std::chrono::milliseconds scanTime{0};
  const RuntimeEnvironment environment = [this] {
    RuntimeEnvironment made;
    made.home = "/home/tester";
    made.dataHome = (home / "").string();
    made.locale = "en_US";
    return made;
  }();
  const SpecialFolderTable folders = specialFolderTableFor(environment.userFolders());
  std::unique_ptr<PaletteRoot> root;
  AppModel* model = nullptr;
  RowPerformer* performer = nullptr;
  PaletteRefresher* refresher = nullptr;
  ProviderSearch* search = nullptr;
  SessionCommands* session = nullptr;

  // A palette that can perform rows but is not loaded yet.
  AppModel& makeModel() {
    dropModel();
    root = std::make_unique<PaletteRoot>(PaletteInputs{
        .environment = environment,
        .clock = clock,
        .defaults = defaults,
        .screens = screens,
        .appearance = appearance,
        .log = log,
        .appSource = AppSource{{"/apps", "/more-apps"},
                               [this] {
                                 clock.advance(scanTime);
                                 return installed;
                               }},
        .seeds = &seeds,
    });
    model = &root->model();
    session = &root->sessionCommands({sessionControl, queue, log});
    performer = &root->performRows(
        {background, workspace, clipboard, windows, appearance, &providers, session});
    search = &root->searchProviders({providers, log});
    return *model;
  }

  // The palette loaded and kept fresh, as at the launcher's start.
  AppModel& startModel() {
    makeModel();
    root->load();
    refresher = &root->keepFresh({.mainQueue = queue,
                                  .background = background,
                                  .fileWatch = &watch,
                                  .icons = &icons,
                                  .ratesFetcher = &fetcher});
    // What the start leaves for the main queue's next turn (a stale rates download).
    queue.runUntilIdle();
    return *model;
  }

  // The palette's parts go first, as in the program.
  void dropModel() {
    model = nullptr;
    performer = nullptr;
    search = nullptr;
    session = nullptr;
    refresher = nullptr;
    root.reset();
  }

  std::filesystem::path file(std::string_view name) const { return store.filePath(name); }
  bool hasFile(std::string_view name) const { return std::filesystem::exists(file(name)); }
  std::string read(std::string_view name) const { return TempDir::read(file(name)); }
  template <class T>
  std::optional<T> decode(std::string_view name) {
    std::string error;
    return decodeStoreText<T>(read(name), error);
  }
};

}  // namespace orvik::testing
