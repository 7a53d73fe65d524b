#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "linux/DesktopAppearance.h"
#include "support/QtTestMain.h"
#include "support/TempDir.h"

// Each run of this program sees one kind of desktop, chosen by its first argument before GIO
// starts: "gnome" (GNOME's color-scheme setting, kept in a key file), "memory" (the setting
// exists but nothing keeps it), "older" (GNOME's interface settings without color-scheme) or
// "none" (no GNOME settings at all). No portal answers: the session bus is unreachable.

namespace orvik {
namespace {

testing::TempDir* home = nullptr;

// Switches from a worker thread, as the palette does.
std::optional<std::string> toggleOffTheMainThread(DesktopAppearance& appearance) {
  std::optional<std::string> failure;
  std::thread worker([&] { failure = appearance.toggle(); });
  worker.join();
  return failure;
}

TEST(GnomeColorScheme, SwitchesBetweenPreferDarkAndDefault) {
  DesktopAppearance appearance;
  EXPECT_FALSE(appearance.isDark());

  EXPECT_EQ(toggleOffTheMainThread(appearance), std::nullopt);
  EXPECT_TRUE(appearance.isDark());
  std::string stored = testing::TempDir::read(home->path() / "config/glib-2.0/settings/keyfile");
  EXPECT_NE(stored.find("color-scheme='prefer-dark'"), std::string::npos) << stored;

  EXPECT_EQ(toggleOffTheMainThread(appearance), std::nullopt);
  EXPECT_FALSE(appearance.isDark());
  stored = testing::TempDir::read(home->path() / "config/glib-2.0/settings/keyfile");
  EXPECT_NE(stored.find("color-scheme='default'"), std::string::npos) << stored;
}

TEST(MemoryBackend, ASettingNothingKeepsIsNotSwitchable) {
  DesktopAppearance appearance;
  EXPECT_FALSE(appearance.isDark());
  auto failure = toggleOffTheMainThread(appearance);
  ASSERT_TRUE(failure.has_value());
  EXPECT_FALSE(failure->empty());
  EXPECT_FALSE(appearance.isDark());
}

TEST(NoColorScheme, ReadsLightAndReportsThatItCannotSwitch) {
  DesktopAppearance appearance;
  EXPECT_FALSE(appearance.isDark());
  auto failure = toggleOffTheMainThread(appearance);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "This desktop has no color-scheme setting to switch");
}

// The desktop to stand in for, set up before GLib reads its variables: ORVIK_TEST_APPEARANCE, or
// a first argument, or GNOME. Only that desktop's cases run.
const testing::BeforeApplication standIn([](int argc, char** argv) {
  std::string mode = "gnome";
  if (const char* chosen = std::getenv("ORVIK_TEST_APPEARANCE"))
    mode = chosen;
  else if (argc > 1 && argv[1][0] != '-')
    mode = argv[1];
  auto made = std::make_shared<testing::TempDir>();
  home = made.get();
  std::filesystem::create_directories(made->path() / "data");
  setenv("XDG_CONFIG_HOME", (made->path() / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (made->path() / "data").c_str(), 1);
  setenv("XDG_DATA_DIRS", (made->path() / "data").c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (made->path() / "no-bus").string()).c_str(),
         1);
  unsetenv("GSETTINGS_SCHEMA_DIR");
  std::string filter;
  if (mode == "gnome" || mode == "memory") {
    setenv("GSETTINGS_SCHEMA_DIR", ORVIK_TEST_SCHEMAS "/gnome", 1);
    setenv("GSETTINGS_BACKEND", mode == "gnome" ? "keyfile" : "memory", 1);
    filter = mode == "gnome" ? "GnomeColorScheme.*" : "MemoryBackend.*";
  } else {
    if (mode == "older") setenv("GSETTINGS_SCHEMA_DIR", ORVIK_TEST_SCHEMAS "/older", 1);
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    filter = "NoColorScheme.*";
  }
  ::testing::GTEST_FLAG(filter) = filter;
  return made;
});

}  // namespace
}  // namespace orvik
