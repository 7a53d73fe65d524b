// Finding the desktop's search providers as the launcher does: real provider files in a temporary
// data folder watched with inotify, GNOME's switches through GSettings (keyfile back end, with
// GNOME's own schema compiled for the test) and KDE's in a real krunnerrc.
#include "linux/SearchProviderWatch.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "linux/InotifyWatcher.h"
#include "linux/QtBackground.h"
#include "linux/QtMainQueue.h"
#include "palette/ProviderCatalog.h"
#include "support/Eventually.h"
#include "support/MemoryDefaults.h"
#include "support/QtTestMain.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

constexpr char kSchema[] = "org.gnome.desktop.search-providers";

// GLib reads these once per process, so they are set before the first test touches GSettings.
testing::TempDir& configHome() {
  static testing::TempDir dir;
  return dir;
}

std::string gnomeFile(const std::string& desktopId, bool defaultDisabled = false) {
  return "[Shell Search Provider]\nDesktopId=" + desktopId +
         "\nBusName=org.example.Search\nObjectPath=/org/example/Search\nVersion=2\n" +
         (defaultDisabled ? "DefaultDisabled=true\n" : "");
}

std::string krunnerFile(const std::string& name) {
  return "[Desktop Entry]\nName=" + name +
         "\nIcon=system-search\nX-Plasma-API=DBus\nX-Plasma-DBusRunner-Service=org.example.r\n";
}

void setStrings(const char* key, std::vector<const char*> values) {
  GSettings* settings = g_settings_new(kSchema);
  values.push_back(nullptr);
  g_settings_set_strv(settings, key, values.data());
  g_object_unref(settings);
}

void resetGnomeSettings() {
  GSettings* settings = g_settings_new(kSchema);
  for (const char* key : {"disable-external", "disabled", "enabled", "sort-order"})
    g_settings_reset(settings, key);
  g_object_unref(settings);
  g_settings_sync();
}

std::vector<std::string> idsOf(const std::vector<SearchProvider>& providers) {
  std::vector<std::string> ids;
  for (const auto& provider : providers)
    ids.push_back(provider.id);
  return ids;
}

struct SearchProviderWatchTest : ::testing::Test {
  SearchProviderWatchTest() {
    if (!std::getenv("ORVIK_TEST_WITHOUT_SCHEMA")) resetGnomeSettings();
    fs::remove(configHome() / "krunnerrc");
    places.desktop.home = (dir / "home").string();
    places.desktop.dataHome = (dir / "home/data").string();
    places.desktop.dataDirs = (dir / "usr/share").string();
    places.configHome = configHome().path().string();
  }

  // Starts the watch and waits for its first scan.
  void start() {
    watch = std::make_unique<SearchProviderWatch>(catalog, places, roles);
    watch->setApps({{"/usr/share/applications/org.gnome.Calculator.desktop",
                     "Calculator",
                     "org.gnome.Calculator.desktop",
                     {}}});
    watch->start();
    ASSERT_TRUE(testing::eventually([&] { return !catalog.providers().empty(); }));
  }

  testing::TempDir dir;
  QtMainQueue queue;
  QtBackground background{queue};
  InotifyWatchService fileWatch;
  testing::RecordingLog log;
  testing::MemoryDefaults defaults;
  ProviderCatalog catalog{defaults};
  int changes = 0;
  std::size_t observer = catalog.addObserver([this] { ++changes; });
  SearchProviderWatch::Places places;
  SearchProviderWatch::Roles roles{queue, background, &fileWatch, log};
  std::unique_ptr<SearchProviderWatch> watch;
};

TEST_F(SearchProviderWatchTest, FindsProvidersAndFollowsTheirFolders) {
  dir.write("usr/share/gnome-shell/search-providers/calc.ini",
            gnomeFile("org.gnome.Calculator.desktop"));
  dir.write("usr/share/krunner/dbusplugins/baloo.desktop", krunnerFile("Desktop Search"));
  dir.write("usr/share/krunner/dbusplugins/broken.desktop", "[Desktop Entry]\nX-Plasma-API=DBus\n");
  start();
  ASSERT_THAT(idsOf(catalog.providers()), ElementsAre("calc", "baloo"));
  EXPECT_EQ(catalog.providers()[0].name, "Calculator");

  // A provider installed while the launcher runs, in the user's folder that did not exist yet.
  dir.write("home/data/gnome-shell/search-providers/chars.ini",
            gnomeFile("org.gnome.Characters.desktop"));
  ASSERT_TRUE(testing::eventually([&] { return catalog.providers().size() == 3; }));
  EXPECT_THAT(idsOf(catalog.providers()), ElementsAre("calc", "baloo", "chars"));

  fs::remove(dir / "usr/share/krunner/dbusplugins/baloo.desktop");
  ASSERT_TRUE(testing::eventually([&] { return catalog.providers().size() == 2; }));
  EXPECT_THAT(idsOf(catalog.providers()), ElementsAre("calc", "chars"));

  // The broken file was seen by every scan but is told once.
  auto skipped = log.messages();
  EXPECT_EQ(std::count_if(skipped.begin(), skipped.end(),
                          [](const std::string& line) {
                            return line.find("broken.desktop") != std::string::npos;
                          }),
            1)
      << ::testing::PrintToString(skipped);

  // A re-index renames the provider after its app.
  watch->setApps(
      {{"/a/org.gnome.Calculator.desktop", "Rechner", "org.gnome.Calculator.desktop", {}}});
  // Now named "Rechner", it sorts after "org.gnome.Characters.desktop".
  ASSERT_THAT(idsOf(catalog.providers()), ElementsAre("chars", "calc"));
  EXPECT_EQ(catalog.providers()[1].name, "Rechner");
}

TEST_F(SearchProviderWatchTest, FollowsGnomesSwitches) {
  dir.write("usr/share/gnome-shell/search-providers/calc.ini",
            gnomeFile("org.gnome.Calculator.desktop"));
  dir.write("usr/share/gnome-shell/search-providers/chars.ini",
            gnomeFile("org.gnome.Characters.desktop", true));
  start();
  EXPECT_THAT(idsOf(catalog.askedProviders()), ElementsAre("calc"));

  setStrings("enabled", {"org.gnome.Characters.desktop"});
  setStrings("disabled", {"org.gnome.Calculator.desktop"});
  setStrings("sort-order", {"org.gnome.Characters.desktop"});
  ASSERT_TRUE(testing::eventually(
      [&] { return idsOf(catalog.askedProviders()) == std::vector<std::string>{"chars"}; }));
  EXPECT_THAT(idsOf(catalog.providers()), ElementsAre("chars", "calc"));

  GSettings* settings = g_settings_new(kSchema);
  g_settings_set_boolean(settings, "disable-external", TRUE);
  g_object_unref(settings);
  ASSERT_TRUE(testing::eventually([&] { return catalog.askedProviders().empty(); }));
}

TEST_F(SearchProviderWatchTest, FollowsKdesSwitches) {
  dir.write("usr/share/krunner/dbusplugins/baloo.desktop", krunnerFile("Desktop Search"));
  dir.write("usr/share/krunner/dbusplugins/notes.desktop", krunnerFile("Notes"));
  configHome().write("krunnerrc", "[Plugins]\nbalooEnabled=false\n");
  start();
  EXPECT_THAT(idsOf(catalog.askedProviders()), ElementsAre("notes"));

  // KDE writes a new file and renames it over the old one.
  configHome().write("krunnerrc.new", "[Plugins]\nbalooEnabled=true\nnotesEnabled=false\n");
  fs::rename(configHome() / "krunnerrc.new", configHome() / "krunnerrc");
  ASSERT_TRUE(testing::eventually(
      [&] { return idsOf(catalog.askedProviders()) == std::vector<std::string>{"baloo"}; }));

  // And the new file is watched in turn.
  configHome().write("krunnerrc", "[Plugins]\n");
  ASSERT_TRUE(testing::eventually([&] { return catalog.askedProviders().size() == 2; }));
}

// Without GNOME's schema installed nothing is switched off (run without it, see CMakeLists).
TEST_F(SearchProviderWatchTest, WithoutGnomesSchemaNothingIsSwitchedOff) {
  dir.write("usr/share/gnome-shell/search-providers/calc.ini",
            gnomeFile("org.gnome.Calculator.desktop"));
  start();
  EXPECT_THAT(idsOf(catalog.askedProviders()), ElementsAre("calc"));
  EXPECT_EQ(catalog.desktopSwitches(), DesktopSearchSwitches{});
}

const testing::BeforeApplication gnomeSettings([](int, char**) {
  // The run without GNOME's schema names an empty schema folder of its own.
  if (!std::getenv("ORVIK_TEST_WITHOUT_SCHEMA"))
    ::setenv("GSETTINGS_SCHEMA_DIR", ORVIK_SEARCH_SCHEMAS, 1);
  else
    ::setenv("GSETTINGS_SCHEMA_DIR", configHome().path().c_str(), 1);
  // The system's schemas are not looked at.
  ::setenv("XDG_DATA_DIRS", configHome().path().c_str(), 1);
  ::setenv("XDG_DATA_HOME", configHome().path().c_str(), 1);
  ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
  ::setenv("XDG_CONFIG_HOME", configHome().path().c_str(), 1);
  return nullptr;
});

}  // namespace
}  // namespace orvik
