#include <benchmark/benchmark.h>

#include <QString>

#include "linux/SettingsDefaults.h"
#include "support/TempDir.h"
#include "system/IniSettingsFile.h"

namespace orvik {
namespace {

// A settings file as the Qt program leaves it after a while: a dozen settings, one of them a
// saved window frame.
const std::string& settingsFile() {
  static testing::TempDir folder;
  static const std::string path = [] {
    const auto file = folder / "Orvik.conf";
    SettingsDefaults defaults(QString::fromStdString(file.string()));
    defaults.setString("appearanceSwitchingEnabled", "true");
    defaults.setString("automaticallyCheckForUpdates", "true");
    defaults.setString("defaultCurrency", "EUR");
    defaults.setString("frecencyWeight", "0.75");
    defaults.setString("lastUpdateCheckTime", "1797420000");
    defaults.setString("ratesFeedBase", "https://rates.example.org/v1/latest?base=");
    defaults.setString("skippedUpdateVersion", "1.4.0");
    defaults.setString("togglePalette", "Alt+Space");
    defaults.setString("updateFeedURL", "https://example.org/orvik/releases/latest");
    defaults.setString("windowActionsEnabled", "false");
    defaults.setString("OrvikSettings", "120 340 640 480 0 0 1920 1080");
    return file.string();
  }();
  return path;
}

constexpr const char* kReadKeys[] = {"frecencyWeight", "defaultCurrency", "windowActionsEnabled",
                                     "ratesFeedBase", "missingKey"};

// What a cold `orvik query` pays for its settings: read the file, answer a few keys.
void BM_SettingsFileRead(benchmark::State& state) {
  const std::string& path = settingsFile();
  for (auto _ : state) {
    IniSettingsFile file = IniSettingsFile::read(path);
    for (const char* key : kReadKeys)
      benchmark::DoNotOptimize(file.value(key));
  }
}
BENCHMARK(BM_SettingsFileRead);

}  // namespace
}  // namespace orvik
