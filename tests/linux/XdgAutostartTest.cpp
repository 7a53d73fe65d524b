/*
 * Runs the login item against real files in a temporary folder that stands for the home,
 * configuration and data folders. Registering writes an autostart entry, unregistering removes it,
 * and the status is worked out from what is on disk, so tests change files between calls to play
 * the part of the desktop or the user. Opening the startup settings either starts a program found
 * on PATH or asks the workspace to open the folder, which the recorded effects reveal. Both
 * registering and unregistering return nothing on success and a message on failure.
 */
#include "linux/XdgAutostart.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "index/DesktopEntryFile.h"
#include "support/Eventually.h"
#include "support/ManualQueue.h"
#include "support/RecordingDesktop.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using testing::TempDir;

// Member order matters: `places()` reads `dir` while `autostart` is being built, and `workspace`
// is given `queue` and `effects`, so each must be declared before its user.
struct XdgAutostartTest : ::testing::Test {
  XdgAutostart::Places places() {
    RuntimeEnvironment environment;
    environment.home = (dir / "home").string();
    environment.configHome = (dir / "config").string();
    environment.dataHome = (dir / "data").string();
    environment.dataDirs = (dir / "system").string();
    environment.currentDesktop = "openbox";
    return XdgAutostart::Places::from(environment);
  }
  std::filesystem::path entry() const { return dir / "config/autostart/org.orvik.Orvik.desktop"; }
  // The entry's presence is what counts: it has no Exec line, yet it moves the status from
  // notFound to notRegistered.
  void install() { dir.write("system/applications/org.orvik.Orvik.desktop", "[Desktop Entry]\n"); }

  TempDir dir;
  testing::ManualQueue queue;
  testing::Effects effects;
  testing::RecordingWorkspace workspace{queue, effects};
  XdgAutostart autostart{places(), {{"/opt/Orvik Beta/bin/orvik"}, true}, workspace};
};

TEST_F(XdgAutostartTest, PlacesFollowTheEnvironment) {
  auto found = places();
  EXPECT_EQ(found.autostartFolder, (dir / "config/autostart").string());
  EXPECT_THAT(found.applicationFolders,
              ::testing::ElementsAre((dir / "data/applications").string(),
                                     (dir / "system/applications").string()));
  // With nearly everything unset the standard defaults apply. The relative configuration folder is
  // ignored in favour of .config under home, and "ubuntu:GNOME" is split at the colon into two
  // desktop names.
  RuntimeEnvironment bare;
  bare.home = "/home/ann";
  bare.configHome = "relative/ignored";
  bare.currentDesktop = "ubuntu:GNOME";
  auto defaults = XdgAutostart::Places::from(bare);
  EXPECT_EQ(defaults.autostartFolder, "/home/ann/.config/autostart");
  EXPECT_THAT(defaults.applicationFolders,
              ::testing::ElementsAre("/home/ann/.local/share/applications",
                                     "/usr/local/share/applications", "/usr/share/applications"));
  EXPECT_THAT(defaults.desktops, ::testing::ElementsAre("ubuntu", "GNOME"));
}

// One object answers throughout while the files change beneath it, so a status cached between
// calls would fail here.
TEST_F(XdgAutostartTest, StatusIsReadFromTheFilesEachTime) {
  EXPECT_EQ(autostart.status(), LoginItemStatus::notFound);
  install();
  EXPECT_EQ(autostart.status(), LoginItemStatus::notRegistered);
  ASSERT_EQ(autostart.registerLoginItem(), std::nullopt);
  EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);

  // Switched off in the desktop's startup settings, which edit the file in place.
  std::string text = TempDir::read(entry());
  // Each edit starts from the saved text, so the second file carries the GNOME flag without the
  // Hidden line and the two switches are tested apart.
  dir.write("config/autostart/org.orvik.Orvik.desktop", text + "Hidden=true\n");
  EXPECT_EQ(autostart.status(), LoginItemStatus::requiresApproval);
  dir.write("config/autostart/org.orvik.Orvik.desktop", text + "X-GNOME-Autostart-enabled=false\n");
  EXPECT_EQ(autostart.status(), LoginItemStatus::requiresApproval);
  // Turning it on again here writes the entry afresh.
  ASSERT_EQ(autostart.registerLoginItem(), std::nullopt);
  // Enabled again shows that registering replaced the switched-off file instead of keeping its
  // flag.
  EXPECT_EQ(autostart.status(), LoginItemStatus::enabled);
}

TEST_F(XdgAutostartTest, RegisterWritesAnEntryThatRunsThisOrvik) {
  ASSERT_EQ(autostart.registerLoginItem(), std::nullopt);
  std::string text = TempDir::read(entry());
  auto parsed = DesktopEntryFile::parse(text);
  ASSERT_TRUE(parsed);
  // The quotes come from the space in "Orvik Beta"; without them the desktop would split the path
  // into two arguments.
  EXPECT_EQ(parsed->string("Exec"), "\"/opt/Orvik Beta/bin/orvik\"");
  EXPECT_EQ(parsed->string("Type"), "Application");
  // Written whole: no temporary file is left beside it.
  std::vector<std::string> names;
  // Every name in the folder is collected, so any leftover file breaks the match, whatever it is
  // called.
  for (const auto& file : std::filesystem::directory_iterator(dir / "config/autostart"))
    names.push_back(file.path().filename().string());
  EXPECT_THAT(names, ::testing::ElementsAre("org.orvik.Orvik.desktop"));
}

TEST_F(XdgAutostartTest, UnregisterRemovesOnlyOurEntry) {
  // A neighbour's entry in the same folder, which must survive the removal.
  dir.write("config/autostart/org.example.Other.desktop", "[Desktop Entry]\nExec=other\n");
  ASSERT_EQ(autostart.registerLoginItem(), std::nullopt);
  ASSERT_EQ(autostart.unregisterLoginItem(), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(entry()));
  EXPECT_TRUE(std::filesystem::exists(dir / "config/autostart/org.example.Other.desktop"));
  EXPECT_EQ(autostart.unregisterLoginItem(), std::nullopt) << "nothing to remove is no failure";
}

TEST_F(XdgAutostartTest, FailuresAreDescribed) {
  // A file where the autostart folder should be.
  dir.write("config/autostart", "not a folder");
  // The folder cannot be created because a file has its name; the message must mention the path
  // that is in the way.
  auto failure = autostart.registerLoginItem();
  ASSERT_TRUE(failure);
  EXPECT_THAT(*failure, ::testing::HasSubstr("autostart"));

  // The blocking file has to go first, or the folders could not be made. The entry's own path then
  // becomes a folder.
  std::filesystem::remove(dir / "config/autostart");
  std::filesystem::create_directories(entry());
  failure = autostart.unregisterLoginItem();
  ASSERT_TRUE(failure);
  EXPECT_THAT(*failure, ::testing::HasSubstr("Could not remove"));
  EXPECT_TRUE(std::filesystem::is_directory(entry())) << "a folder in its place is not ours";

  // A line break cannot be written into an Exec value, so this path is refused while the folder
  // itself is fine.
  XdgAutostart unwritable{places(), {{"/tmp/line\nbreak/orvik"}, false}, workspace};
  // Removes the empty folder left by the previous step; otherwise the last check would find it and
  // could not show that no entry was written.
  std::filesystem::remove(entry());
  EXPECT_EQ(unwritable.registerLoginItem(),
            "Orvik's path cannot be written into an autostart entry");
  EXPECT_FALSE(std::filesystem::exists(entry()));
}

TEST_F(XdgAutostartTest, StartupSettingsUseAToolOrTheFolder) {
  // Copied before PATH is replaced, since the pointer from getenv may not survive setenv. The test
  // for null is needed because a string cannot be built from a null pointer.
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  auto bin = dir / "bin";
  // PATH will hold this empty folder alone, so settings tools installed on the machine cannot be
  // found and change the outcome.
  std::filesystem::create_directories(bin);
  ::setenv("PATH", bin.c_str(), 1);

  autostart.openStartupSettings();
  EXPECT_THAT(effects.list, ::testing::ElementsAre("open " + (dir / "config/autostart").string()));
  // The folder did not exist before the call, so opening it includes creating it.
  EXPECT_TRUE(std::filesystem::is_directory(dir / "config/autostart"));

  // GNOME Tweaks, where installed, is started instead.
  auto marker = dir / "tweaks-started";
  // The script names its interpreter by full path and uses the shell's built-in echo, because the
  // reduced PATH offers no other programs.
  dir.write("bin/gnome-tweaks", "#!/bin/sh\necho started >'" + marker.string() + "'\n");
  ::chmod((bin / "gnome-tweaks").c_str(), 0755);
  // Drops the folder opening recorded above, so that the empty list below proves the tool was
  // started in place of it, not in addition.
  effects.list.clear();
  autostart.openStartupSettings();
  // The tool runs as a separate process, so its marker file may appear after the call has
  // returned.
  EXPECT_TRUE(testing::eventually([&] { return std::filesystem::exists(marker); }));
  EXPECT_TRUE(effects.list.empty());
  ::setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace orvik
