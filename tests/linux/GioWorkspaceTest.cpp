#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "linux/GioWorkspace.h"
#include "linux/QtMainQueue.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

// The desktop the tests see: its own data and configuration folders, a program that writes its
// arguments (one per line) to the file named first, and entries that run it. It is set up in
// main, before GIO reads the XDG variables.
struct Desktop {
  testing::TempDir root;
  fs::path recorder = root / "bin/record-args";
  fs::path launched = root / "launched.txt";
  fs::path opened = root / "opened.txt";
  fs::path folderOpened = root / "folder.txt";
  fs::path pwned = root / "pwned";
  fs::path applications = root / "data/applications";

  Desktop() {
    root.write("bin/record-args",
               "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
               "\"$out.part\" && mv \"$out.part\" \"$out\"\n");
    fs::permissions(recorder, fs::perms::owner_all);
    writeEntry("recorder.desktop", recorder.string() + " " + launched.string() + " '$(touch " +
                                       pwned.string() + "); echo' %U");
    writeEntry("scheme-handler.desktop", recorder.string() + " " + opened.string() + " %u",
               "MimeType=x-scheme-handler/orviktest;\n");
    writeEntry("folder-handler.desktop", recorder.string() + " " + folderOpened.string() + " %u",
               "MimeType=inode/directory;\n");
    writeEntry("missing-program.desktop", (root / "bin/not-there").string());
    root.write("config/mimeapps.list",
               "[Default Applications]\nx-scheme-handler/orviktest=scheme-handler.desktop\n"
               "inode/directory=folder-handler.desktop\n");
    fs::create_directories(root / "sysdata");
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "sysdata").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "sysconfig").c_str(), 1);
    setenv("GIO_USE_VFS", "local", 1);
    // No file manager answers on this bus, so revealing falls back to opening the folder.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (root / "no-bus").string()).c_str(), 1);
  }

  void writeEntry(const std::string& name, const std::string& exec, const std::string& extra = "") {
    root.write("data/applications/" + name,
               "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra);
  }
};

Desktop* desktop = nullptr;

// The arguments the recorder wrote to `file`, once it appears (five seconds at most).
std::optional<std::vector<std::string>> recorded(const fs::path& file) {
  QElapsedTimer timer;
  timer.start();
  while (!fs::exists(file) && timer.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (!fs::exists(file)) return std::nullopt;
  std::istringstream in(testing::TempDir::read(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  fs::remove(file);
  return lines;
}

class GioWorkspaceTest : public ::testing::Test {
 protected:
  // Launches `path` and waits for the completion on the main queue.
  std::optional<std::string> launch(const std::string& path) {
    bool called = false;
    std::optional<std::string> failure;
    workspace.openApplication(path, [&](std::optional<std::string> f) {
      EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
      called = true;
      failure = std::move(f);
    });
    EXPECT_FALSE(called) << "the completion must come from the main queue, not the call";
    QElapsedTimer timer;
    timer.start();
    while (!called && timer.elapsed() < 5000)
      QCoreApplication::processEvents();
    EXPECT_TRUE(called);
    return failure;
  }

  QtMainQueue queue;
  GioWorkspace workspace{queue};
};

TEST_F(GioWorkspaceTest, LaunchesTheEntrysProgramWithItsArgumentsTakenLiterally) {
  auto failure = launch((desktop->applications / "recorder.desktop").string());
  EXPECT_EQ(failure, std::nullopt);
  auto args = recorded(desktop->launched);
  ASSERT_TRUE(args.has_value()) << "the program did not run";
  EXPECT_EQ(*args, (std::vector<std::string>{"$(touch " + desktop->pwned.string() + "); echo"}));
  EXPECT_FALSE(fs::exists(desktop->pwned)) << "an argument was run by a shell";
}

TEST_F(GioWorkspaceTest, ReportsWhyAnEntryCouldNotBeLaunched) {
  struct Case {
    std::string path;
    std::string mentions;
  };
  const Case cases[] = {
      {(desktop->applications / "gone.desktop").string(), "does not exist"},
      {(desktop->applications / "missing-program.desktop").string(), "missing-program.desktop"},
      {(desktop->root / "Maps.app").string(), "application bundle"},
  };
  fs::create_directories(desktop->root / "Maps.app");
  for (const auto& c : cases) {
    auto failure = launch(c.path);
    ASSERT_TRUE(failure.has_value()) << c.path;
    EXPECT_NE(failure->find(c.mentions), std::string::npos) << *failure;
  }
}

TEST_F(GioWorkspaceTest, OpensURLsWithTheRegisteredHandler) {
  const std::string url = "orviktest:search?q=a b&x=$(id);`id`";
  EXPECT_TRUE(workspace.openURL(url));
  auto args = recorded(desktop->opened);
  ASSERT_TRUE(args.has_value());
  ASSERT_EQ(args->size(), 1u);
  EXPECT_EQ((*args)[0], url);

  EXPECT_FALSE(workspace.openURL("orvik-nothing-handles-this:x"));
}

TEST_F(GioWorkspaceTest, OpensFoldersAndRevealsFilesThroughTheirFolder) {
  fs::path folder = desktop->root / "some folder";
  fs::create_directories(folder);
  desktop->root.write("some folder/notes.txt", "x");

  EXPECT_TRUE(workspace.openURL(folder.string()));
  auto args = recorded(desktop->folderOpened);
  ASSERT_TRUE(args.has_value());
  EXPECT_EQ(*args, (std::vector<std::string>{folder.string()}));

  workspace.revealFile((folder / "notes.txt").string());
  args = recorded(desktop->folderOpened);
  ASSERT_TRUE(args.has_value()) << "without a file manager the folder is opened instead";
  EXPECT_EQ(*args, (std::vector<std::string>{folder.string()}));
}

}  // namespace
}  // namespace orvik

int main(int argc, char** argv) {
  auto desktop = std::make_unique<orvik::Desktop>();
  orvik::desktop = desktop.get();
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
