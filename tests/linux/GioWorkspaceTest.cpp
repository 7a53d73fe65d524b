/*
 * Runs GioWorkspace against a private desktop whose handlers record the arguments they were
 * started with. Launching an application reports through a completion on the main queue, while
 * openURL answers directly; the tests then read the recorded arguments to see what reached the
 * program. The desktop has to exist before the application object, so a BeforeApplication hook
 * creates it and sets the pointer that the tests share.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "linux/GioWorkspace.h"
#include "linux/QtMainQueue.h"
#include "support/PrivateDesktop.h"
#include "support/QtTestMain.h"

namespace orvik {
namespace {

namespace fs = std::filesystem;

using Desktop = testing::PrivateDesktop;
// Set by the hook at the end and owned by the shared pointer that the hook returns, so it is valid
// only while that is held.
Desktop* desktop = nullptr;

// An empty optional means that no program recorded anything, which differs from a program started
// without arguments.
std::optional<std::vector<std::string>> recorded(const fs::path& file) {
  return Desktop::recorded(file);
}

class GioWorkspaceTest : public ::testing::Test {
 protected:
  // Launches `path` and waits for the completion on the main queue.
  std::optional<std::string> launch(const std::string& path) {
    bool called = false;
    std::optional<std::string> failure;
    workspace.openApplication(path, [&](std::optional<std::string> f) {
      // The completion has to run on the application's own thread.
      EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
      called = true;
      failure = std::move(f);
    });
    // Checked before the wait, while queued work has had no chance to run.
    EXPECT_FALSE(called) << "the completion must come from the main queue, not the call";
    EXPECT_TRUE(testing::eventually([&] { return called; }));
    return failure;
  }

  // Declared before the workspace, which is built on it and so is destroyed first.
  QtMainQueue queue;
  GioWorkspace workspace{queue};
};

TEST_F(GioWorkspaceTest, LaunchesTheEntrysProgramWithItsArgumentsTakenLiterally) {
  auto failure = launch((desktop->applications / "recorder.desktop").string());
  EXPECT_EQ(failure, std::nullopt);
  auto args = recorded(desktop->launched);
  ASSERT_TRUE(args.has_value()) << "the program did not run";
  // The text has to arrive as one argument, with its $(...) and semicolon intact. A shell would
  // have run the touch and created the file checked below.
  EXPECT_EQ(*args, (std::vector<std::string>{"$(touch " + desktop->pwned.string() + "); echo"}));
  EXPECT_FALSE(fs::exists(desktop->pwned)) << "an argument was run by a shell";
}

TEST_F(GioWorkspaceTest, ReportsWhyAnEntryCouldNotBeLaunched) {
  struct Case {
    std::string path;
    std::string mentions;
  };
  // In order: a path with no file, an entry whose program is missing, so the message names the
  // entry, and an existing folder in place of an entry.
  const Case cases[] = {
      {(desktop->applications / "gone.desktop").string(), "does not exist"},
      {(desktop->applications / "missing-program.desktop").string(), "missing-program.desktop"},
      {(desktop->root / "").string(), "cannot be read"},
  };
  for (const auto& c : cases) {
    auto failure = launch(c.path);
    ASSERT_TRUE(failure.has_value()) << c.path;
    EXPECT_NE(failure->find(c.mentions), std::string::npos) << *failure;
  }
}

TEST_F(GioWorkspaceTest, OpensURLsWithTheRegisteredHandler) {
  // The space, ampersand, semicolon, $(id) and backticks must all reach the handler unchanged, in
  // a single argument.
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

  // A plain path is accepted as well as a URL, and the space in the folder's name must not split
  // the argument.
  EXPECT_TRUE(workspace.openURL(folder.string()));
  auto args = recorded(desktop->folderOpened);
  ASSERT_TRUE(args.has_value());
  EXPECT_EQ(*args, (std::vector<std::string>{folder.string()}));

  workspace.revealFile((folder / "notes.txt").string());
  args = recorded(desktop->folderOpened);
  ASSERT_TRUE(args.has_value()) << "without a file manager the folder is opened instead";
  // The handler gets the parent folder, not the path of notes.txt.
  EXPECT_EQ(*args, (std::vector<std::string>{folder.string()}));
}

// Made before the application, so that GIO and Qt read its XDG variables.
const testing::BeforeApplication privateDesktop([](int, char**) {
  auto made = std::make_shared<Desktop>();
  desktop = made.get();
  return made;
});

}  // namespace
}  // namespace orvik
