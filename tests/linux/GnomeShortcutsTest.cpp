// GNOME's keyboard shortcuts written for real through GSettings, against GNOME's own schemas
// compiled for the test, with the keyfile backend in a private configuration folder.
#include "linux/GnomeShortcuts.h"

#include <gio/gio.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <QCoreApplication>
#include <QDBusConnection>

#include <gtest/gtest.h>

#include "linux/DesktopHotkey.h"
#include "support/QtTestMain.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

constexpr char kMediaKeys[] = "org.gnome.settings-daemon.plugins.media-keys";
constexpr char kCustom[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr char kWindowKeys[] = "org.gnome.desktop.wm.keybindings";
constexpr char kTerminalPath[] =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/";

// GLib reads these once per process, so they are set before the first test touches GSettings.
testing::TempDir& configHome() {
  static testing::TempDir dir;
  return dir;
}

std::vector<std::string> strings(const char* schema, const char* key) {
  GSettings* settings = g_settings_new(schema);
  gchar** values = g_settings_get_strv(settings, key);
  std::vector<std::string> out(values, values + g_strv_length(values));
  g_strfreev(values);
  g_object_unref(settings);
  return out;
}

void setStrings(GSettings* settings, const char* key, std::vector<const char*> values) {
  values.push_back(nullptr);
  g_settings_set_strv(settings, key, values.data());
}

std::string entryValue(const char* path, const char* key) {
  GSettings* entry = g_settings_new_with_path(kCustom, path);
  gchar* value = g_settings_get_string(entry, key);
  std::string out = value;
  g_free(value);
  g_object_unref(entry);
  return out;
}

std::string keyfile() {
  std::ifstream in(configHome() / "glib-2.0/settings/keyfile");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The keys stored under a settings path (the keyfile backend keeps a group per path, and keeps
// an emptied group's header, which holds no setting).
std::vector<std::string> storedKeys(const char* path) {
  std::vector<std::string> out;
  GKeyFile* file = g_key_file_new();
  std::string group = std::string(path + 1);
  if (group.back() == '/') group.pop_back();
  if (g_key_file_load_from_data(file, keyfile().c_str(), static_cast<gsize>(-1), G_KEY_FILE_NONE,
                                nullptr)) {
    gchar** keys = g_key_file_get_keys(file, group.c_str(), nullptr, nullptr);
    for (gchar** key = keys; key && *key; ++key)
      out.emplace_back(*key);
    g_strfreev(keys);
  }
  g_key_file_free(file);
  return out;
}

constexpr char kMediaKeysPath[] = "/org/gnome/settings-daemon/plugins/media-keys/";

struct GnomeShortcutsTest : ::testing::Test {
  void SetUp() override {
    // Every test starts from GNOME's defaults plus one custom shortcut of the user's.
    GSettings* window = g_settings_new(kWindowKeys);
    g_settings_reset(window, "activate-window-menu");
    g_object_unref(window);
    GSettings* terminal = g_settings_new_with_path(kCustom, kTerminalPath);
    g_settings_set_string(terminal, "name", "Terminal");
    g_settings_set_string(terminal, "command", "gnome-terminal");
    g_settings_set_string(terminal, "binding", "<Primary><Alt>t");
    g_object_unref(terminal);
    GSettings* list = g_settings_new(kMediaKeys);
    setStrings(list, "custom-keybindings", {kTerminalPath});
    g_object_unref(list);
    g_settings_sync();
  }

  GnomeShortcuts gnome;
  ShortcutKeys altSpace = *ShortcutKeys::fromText("Alt+Space");
};

TEST_F(GnomeShortcutsTest, OrviksEntryIsAddedChangedAndRemovedLeavingOthersAlone) {
  ASSERT_TRUE(GnomeShortcuts::available());
  EXPECT_FALSE(gnome.orvikBinding());

  gnome.writeOrvikBinding(altSpace, "'/opt/my apps/orvik' toggle");
  EXPECT_EQ(strings(kMediaKeys, "custom-keybindings"),
            (std::vector<std::string>{kTerminalPath, GnomeShortcuts::kOrvikPath}));
  EXPECT_EQ(entryValue(GnomeShortcuts::kOrvikPath, "name"), "Orvik");
  EXPECT_EQ(entryValue(GnomeShortcuts::kOrvikPath, "command"), "'/opt/my apps/orvik' toggle");
  EXPECT_EQ(entryValue(GnomeShortcuts::kOrvikPath, "binding"), "<Alt>space");
  EXPECT_EQ(gnome.orvikBinding(), "<Alt>space");

  gnome.writeOrvikBinding(*ShortcutKeys::fromText("Ctrl+Alt+K"), "/usr/bin/orvik toggle");
  EXPECT_EQ(strings(kMediaKeys, "custom-keybindings"),
            (std::vector<std::string>{kTerminalPath, GnomeShortcuts::kOrvikPath}));
  EXPECT_EQ(entryValue(GnomeShortcuts::kOrvikPath, "binding"), "<Primary><Alt>k");
  EXPECT_EQ(entryValue(GnomeShortcuts::kOrvikPath, "command"), "/usr/bin/orvik toggle");

  gnome.removeOrvikBinding();
  EXPECT_EQ(strings(kMediaKeys, "custom-keybindings"), (std::vector<std::string>{kTerminalPath}));
  EXPECT_FALSE(gnome.orvikBinding());
  EXPECT_TRUE(storedKeys(GnomeShortcuts::kOrvikPath).empty()) << keyfile();
  for (const char* key : {"name", "command", "binding"})
    EXPECT_EQ(entryValue(kTerminalPath, key), std::string(key) == "name"      ? "Terminal"
                                              : std::string(key) == "command" ? "gnome-terminal"
                                                                              : "<Primary><Alt>t");
}

TEST_F(GnomeShortcutsTest, RemovingTheOnlyEntryLeavesNoList) {
  GSettings* list = g_settings_new(kMediaKeys);
  g_settings_reset(list, "custom-keybindings");
  g_object_unref(list);
  gnome.writeOrvikBinding(altSpace, "orvik toggle");
  gnome.removeOrvikBinding();
  EXPECT_TRUE(storedKeys(kMediaKeysPath).empty()) << keyfile();
  EXPECT_TRUE(storedKeys(GnomeShortcuts::kOrvikPath).empty()) << keyfile();
}

TEST_F(GnomeShortcutsTest, HoldersAreNamedAndOnlyGnomesOwnAreMovedAside) {
  auto windowMenu = gnome.holderOf(altSpace);
  ASSERT_TRUE(windowMenu);
  EXPECT_EQ(*windowMenu, (GnomeShortcuts::Holder{kWindowKeys, "activate-window-menu",
                                                 "GNOME's window menu", true}));

  auto terminal = gnome.holderOf(*ShortcutKeys::fromText("Ctrl+Alt+T"));
  ASSERT_TRUE(terminal);
  EXPECT_EQ(terminal->name, "your GNOME shortcut \u201cTerminal\u201d");
  EXPECT_FALSE(gnome.moveAside(*terminal, *ShortcutKeys::fromText("Ctrl+Alt+T")));
  EXPECT_EQ(entryValue(kTerminalPath, "binding"), "<Primary><Alt>t");

  // Another binding of GNOME's, named by its own summary.
  auto other = gnome.holderOf(*ShortcutKeys::fromText("Alt+F4"));
  ASSERT_TRUE(other);
  EXPECT_EQ(other->key, "close");
  EXPECT_EQ(other->name.rfind("GNOME's shortcut \u201c", 0), 0u) << other->name;

  EXPECT_FALSE(gnome.holderOf(*ShortcutKeys::fromText("Ctrl+Alt+Shift+F12")));

  // Orvik's own entry never stands in its way.
  gnome.writeOrvikBinding(*ShortcutKeys::fromText("Ctrl+Alt+K"), "orvik toggle");
  EXPECT_FALSE(gnome.holderOf(*ShortcutKeys::fromText("Ctrl+Alt+K")));
  gnome.removeOrvikBinding();

  // The window menu keeps any other keys it had.
  GSettings* window = g_settings_new(kWindowKeys);
  setStrings(window, "activate-window-menu", {"<Alt>space", "Menu"});
  g_object_unref(window);
  EXPECT_TRUE(gnome.moveAside(*windowMenu, altSpace));
  EXPECT_EQ(strings(kWindowKeys, "activate-window-menu"), (std::vector<std::string>{"Menu"}));
  EXPECT_FALSE(gnome.holderOf(altSpace));
  EXPECT_FALSE(gnome.moveAside(*windowMenu, altSpace));
}

TEST_F(GnomeShortcutsTest, OrvikWritesOnlyKeysTheUserRecordedAndTakesHeldKeysOnTheirWord) {
  testing::RecordingLog log;
  auto noBus = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none");
  DesktopHotkey hotkey(log, DesktopHotkey::Session::wayland, noBus, DesktopKind::gnome);
  hotkey.setToggleCommand("/usr/bin/orvik toggle");
  auto noop = [] {};
  const std::string untouched = keyfile();

  // Starting up restores the saved shortcut, which asks nothing of GNOME; it says who holds it.
  EXPECT_FALSE(hotkey.registerShortcut("Alt+Space", noop));
  EXPECT_EQ(hotkey.status().state, ShortcutState::taken);
  EXPECT_EQ(hotkey.status().holder, "GNOME's window menu");
  EXPECT_TRUE(hotkey.status().holderCanMove);

  // Focusing the recorder and leaving it lets go and takes the saved keys back: still nothing.
  hotkey.unregisterShortcut();
  EXPECT_FALSE(hotkey.registerShortcut("Alt+Space", noop));
  EXPECT_EQ(keyfile(), untouched);

  // Recorded keys that GNOME holds are not written either.
  hotkey.unregisterShortcut();
  EXPECT_FALSE(hotkey.chooseShortcut("Alt+Space", noop));
  EXPECT_FALSE(gnome.orvikBinding());
  EXPECT_EQ(keyfile(), untouched);

  // Recorded free keys are the user's word.
  hotkey.unregisterShortcut();
  EXPECT_TRUE(hotkey.chooseShortcut("Ctrl+Alt+K", noop));
  EXPECT_EQ(gnome.orvikBinding(), "<Primary><Alt>k");
  EXPECT_EQ(entryValue(GnomeShortcuts::kOrvikPath, "command"), "/usr/bin/orvik toggle");
  EXPECT_EQ(hotkey.status().state, ShortcutState::active);

  // Held keys recorded later leave the working shortcut as it is, and stay on show with their
  // way out after the saved shortcut is taken back.
  hotkey.unregisterShortcut();
  EXPECT_FALSE(hotkey.chooseShortcut("Alt+Space", noop));
  const std::string working = keyfile();
  EXPECT_TRUE(hotkey.registerShortcut("Ctrl+Alt+K", noop));
  EXPECT_EQ(keyfile(), working);
  EXPECT_EQ(hotkey.status().state, ShortcutState::active);
  EXPECT_EQ(hotkey.shownStatus().state, ShortcutState::taken);
  EXPECT_EQ(hotkey.shownStatus().keys, "Alt+Space");

  EXPECT_EQ(hotkey.takeOver(), "Alt+Space");
  EXPECT_EQ(hotkey.status().state, ShortcutState::active);
  EXPECT_EQ(hotkey.shownStatus(), hotkey.status());
  EXPECT_TRUE(strings(kWindowKeys, "activate-window-menu").empty());
  EXPECT_EQ(gnome.orvikBinding(), "<Alt>space");

  // A cancelled recording writes nothing.
  const std::string takenOver = keyfile();
  hotkey.unregisterShortcut();
  EXPECT_TRUE(hotkey.registerShortcut("Alt+Space", noop));
  EXPECT_EQ(keyfile(), takenOver);
  {
    // The next start finds the consent in GNOME's settings, and follows the saved keys.
    DesktopHotkey restarted(log, DesktopHotkey::Session::wayland, noBus, DesktopKind::gnome);
    restarted.setToggleCommand("/usr/bin/orvik toggle");
    EXPECT_TRUE(restarted.registerShortcut("Ctrl+Alt+K", noop));
    EXPECT_EQ(gnome.orvikBinding(), "<Primary><Alt>k");
    // Clearing the shortcut removes the entry.
    EXPECT_TRUE(restarted.registerShortcut("", noop));
    EXPECT_EQ(restarted.status().state, ShortcutState::unbound);
  }
  EXPECT_FALSE(gnome.orvikBinding());
  EXPECT_TRUE(storedKeys(GnomeShortcuts::kOrvikPath).empty()) << keyfile();
  EXPECT_EQ(strings(kMediaKeys, "custom-keybindings"), (std::vector<std::string>{kTerminalPath}));
}

// GNOME's schemas and a settings file of the test's own, before GLib reads either.
const testing::BeforeApplication gnomeSettings([](int, char**) {
  ::setenv("GSETTINGS_SCHEMA_DIR", ORVIK_GNOME_SCHEMAS, 1);
  ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
  ::setenv("XDG_CONFIG_HOME", configHome().path().c_str(), 1);
  return nullptr;
});

}  // namespace
}  // namespace orvik
