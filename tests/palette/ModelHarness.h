#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calculator/RatesFetcher.h"
#include "index/IconCache.h"
#include "palette/AppModel.h"
#include "palette/PaletteSession.h"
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
#include "support/TempDir.h"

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

// A model and its session with every outside role faked, its stores in a temporary folder. The scan
// returns `installed` (and takes `scanTime` of virtual time); "2+2" is the one calculation.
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
  CountingIconProvider iconProvider;
  IconCache icons{iconProvider, queue};

  std::vector<AppEntry> installed;
  std::chrono::milliseconds scanTime{0};
  const SpecialFolderTable folders =
      buildSpecialFolderTable("/home/tester", "/home/tester/.local/share", "");
  std::unique_ptr<AppModel> model;
  std::unique_ptr<PaletteSession> session;

  AppModel& makeModel() {
    dropModel();
    const AppModel::Services services{clock, defaults, screens, appearance};
    model = std::make_unique<AppModel>(
        services,
        [](std::string_view text,
           const std::optional<CurrencyRates>&) -> std::optional<Calculation> {
          if (text == "2+2") return Calculation{"4", "4"};
          return std::nullopt;
        },
        folders);
    PaletteSession::Roles roles{
        .log = log,
        .mainQueue = queue,
        .background = background,
        .workspace = workspace,
        .clipboard = clipboard,
        .store = store,
        .seeds = seeds,
        .windows = windows,
        .appSource = {{"/apps", "/more-apps"},
                      [this] {
                        clock.advance(scanTime);
                        return installed;
                      }},
        .fileWatch = &watch,
        .icons = &icons,
        .ratesFetcher = &fetcher,
    };
    session = std::make_unique<PaletteSession>(*model, services, std::move(roles));
    return *model;
  }

  AppModel& startModel() {
    makeModel();
    session->start();
    return *model;
  }

  // The session goes first, as in the program.
  void dropModel() {
    session.reset();
    model.reset();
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
