/*
 * Measures how long the palette takes to produce its rows, over fake services and generated
 * applications. One family repeats computeResults for a fixed query; the other changes the query
 * on each iteration and reads the results, with or without search providers attached. Both start
 * from a freshly built Palette, whose setup is not timed. The benchmarks are registered from code,
 * because their names are put together from the sizes and queries.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "palette/AppModel.h"
#include "palette/ProviderSearch.h"
#include "palette/WindowCommandRows.h"
#include "stores/FolderTables.h"
#include "support/FakeAppearance.h"
#include "support/FakeClock.h"
#include "support/FakeScreens.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingLog.h"

namespace orvik {
namespace {

// Application names as an index shows them: vendor words, product words, versions, a tenth of
// them in other scripts. Deterministic, so runs compare.
std::vector<AppEntry> syntheticApps(std::size_t count) {
  static constexpr std::array<const char*, 24> kFirst = {
      "Visual", "Gnome",   "Libre",    "Google", "Mozilla",  "Adobe",   "Calibre",  "Signal",
      "Steam",  "Blender", "Inkscape", "Krita",  "Audacity", "Thunder", "Virtual",  "Android",
      "Docker", "Postman", "Spotify",  "Slack",  "Zoom",     "Firefox", "Chromium", "Okular"};
  static constexpr std::array<const char*, 24> kSecond = {
      "Studio",  "Office",  "Calendar", "Calculator", "Terminal", "Editor",  "Viewer", "Player",
      "Manager", "Monitor", "Settings", "Code",       "Writer",   "Mail",    "Notes",  "Photos",
      "Maps",    "Clock",   "Weather",  "Tweaks",     "Console",  "Browser", "Files",  "Disks"};
  static constexpr std::array<const char*, 12> kOtherScripts = {
      "Écrire",    "Ärztekalender", "Café Kasse", "Größe Rechner",  "Søk",
      "Календарь", "Калькулятор",   "Почта",      "日本語エディタ", "計算機",
      "Καλεντάρι", "Çalışma Alanı"};
  std::vector<AppEntry> apps;
  apps.reserve(count);
  // A xorshift generator with a fixed seed. The state must not be zero, since zero would only ever
  // produce zero.
  std::uint64_t state = 0x2545F4914F6CDD1DULL;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    if (next() % 10 == 0) {
      name = kOtherScripts[next() % kOtherScripts.size()];
    } else {
      name = std::string(kFirst[next() % kFirst.size()]) + " " + kSecond[next() % kSecond.size()];
    }
    if (next() % 3 == 0) name += " " + std::to_string(next() % 40);
    // Names can repeat, so the index is what keeps ids and paths distinct.
    std::string id = "org.example.app" + std::to_string(i);
    apps.push_back({"/usr/share/applications/" + id + ".desktop", name, id, FuzzyText::fold(name)});
  }
  return apps;
}

struct Palette {
  explicit Palette(std::size_t appCount)
      : model(
            {clock, defaults, screens, appearance},
            [](std::string_view, const std::optional<CurrencyRates>&) {
              // No query yields a calculation, which keeps the calculator's cost out of these
              // figures.
              return std::optional<Calculation>();
            },
            buildSpecialFolderTable("/home/bench", "/home/bench/.local/share", "")) {
    defaults.setBool("windowActionsEnabled", true);
    model.addRowSource(std::make_unique<WindowCommandRows>(defaults, [] { return true; }));
    auto apps = syntheticApps(appCount);
    Ranker ranker;
    // Every fiftieth application gets a usage record. Index 50 gets the value 11 and a time 50
    // hours back; index 100 gets 1 and 100 hours. The ids are read here because the list is moved
    // away just below.
    for (std::size_t i = 0; i < apps.size(); i += 50) {
      ranker.usage[apps[i].desktopFileID] = {static_cast<std::int64_t>(1 + i % 20),
                                             clock.now() - std::chrono::hours(i % 500)};
    }
    model.setApps(std::move(apps));
    model.setRanker(std::move(ranker));
    // Two links share the keyword "gh", one with a fixed address and one with a place for the
    // query.
    model.setQuicklinks({{"gh", "GitHub", "https://github.com"},
                         {"gh", "GitHub search", "https://github.com/search?q={query}"},
                         {"mdn", "MDN", "https://developer.mozilla.org/en-US/search?q={query}"}});
  }

  testing::FakeClock clock;
  testing::MemoryDefaults defaults;
  testing::FakeScreens screens;
  testing::FakeAppearance appearance;
  // Declared last because its initializer is given the four fakes: members are built in
  // declaration order and destroyed in reverse.
  AppModel model;
};

void computeResults(benchmark::State& state, std::size_t apps, const char* query) {
  Palette palette(apps);
  // Set once, outside the loop, so the iterations rank the same text again and again.
  palette.model.setQuery(query);
  for (auto _ : state)
    benchmark::DoNotOptimize(palette.model.computeResults());
}

// Providers slower than any keystroke: every search is still under way when the next text comes.
class SlowProviders : public SearchProviders {
 public:
  TaskHandle search(const SearchProvider&, const std::string&, std::size_t,
                    std::chrono::milliseconds, Answered) override {
    // The callback is dropped without being called, so no provider rows ever arrive. Each search
    // gets a flag of its own.
    return TaskHandle(std::make_shared<bool>(false));
  }
  void cancelSearches() override {}
  void activate(const SearchProvider&, const ProviderResult&, const std::string&,
                Activated) override {}
};

// One keystroke as the palette takes it: the text changes and the rows are ranked again, with
// `providers` search providers asked (and their earlier searches dropped) each time.
void keystroke(benchmark::State& state, std::size_t apps, std::size_t providers) {
  Palette palette(apps);
  SlowProviders slow;
  testing::RecordingLog log;
  ProviderCatalog catalog(palette.defaults);
  std::vector<SearchProvider> found;
  for (std::size_t i = 0; i < providers; ++i) {
    SearchProvider provider;
    provider.id = "provider" + std::to_string(i);
    provider.busName = "org.example.Provider" + std::to_string(i);
    provider.objectPath = "/org/example/Provider";
    provider.desktopId = "org.example.Provider" + std::to_string(i) + ".desktop";
    found.push_back(provider);
  }
  catalog.setFound(found, {});
  std::optional<ProviderSearch> search;
  // Without providers no ProviderSearch exists at all, which makes that case the baseline. Being
  // declared last, it is destroyed before the model, catalog, providers and log it was given.
  if (providers > 0) search.emplace(palette.model, catalog, ProviderSearch::Roles{slow, log});
  bool longer = false;
  for (auto _ : state) {
    // The text alternates between "calc" and "cal", so each iteration really changes the query, by
    // turns narrowing and widening it.
    longer = !longer;
    palette.model.setQuery(longer ? "calc" : "cal");
    benchmark::DoNotOptimize(palette.model.results().data());
  }
}

// The lambdas run after this function has returned, so they capture by value. The captured query
// pointers stay valid because they point to string literals.
void registerFamilies() {
  for (std::size_t providers : {0, 5}) {
    benchmark::RegisterBenchmark(
        ("BM_Keystroke/1000/providers:" + std::to_string(providers)).c_str(),
        [providers](benchmark::State& state) { keystroke(state, 1000, providers); })
        ->Unit(benchmark::kMicrosecond);
  }
  for (const char* query : {"cal", "c"}) {
    for (std::size_t apps : {100, 1000, 10000, 100000}) {
      benchmark::RegisterBenchmark(
          ("BM_ComputeResults/" + std::to_string(apps) + "/" + query).c_str(),
          [apps, query](benchmark::State& state) { computeResults(state, apps, query); })
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

// Initializing this constant runs the registration before main starts the benchmarks; the comma
// expression merely supplies a value.
const bool kRegistered = (registerFamilies(), true);

}  // namespace
}  // namespace orvik
