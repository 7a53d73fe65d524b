#include "linux/InotifyWatcher.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <condition_variable>
#include <mutex>

#include "support/TempDir.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kLatency = 200ms;
// Long enough for any batch of a test to have been delivered on a busy machine.
constexpr auto kSettle = 1500ms;

// Counts the watcher's calls, which arrive on its own thread.
class Calls {
 public:
  std::function<void()> callback() {
    return [this] {
      std::lock_guard lock(mutex_);
      times_.push_back(Clock::now());
      changed_.notify_all();
    };
  }
  // Waits until at least `n` calls arrived (or a generous timeout), then for stragglers.
  int settle(int n = 1) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 10s, [&] { return static_cast<int>(times_.size()) >= n; });
    lock.unlock();
    std::this_thread::sleep_for(kSettle);
    return count();
  }
  int count() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(times_.size());
  }
  Clock::time_point last() {
    std::lock_guard lock(mutex_);
    return times_.back();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Clock::time_point> times_;
};

class InotifyWatcherTest : public ::testing::Test {
 protected:
  std::unique_ptr<FileWatcher> watch(const std::vector<std::string>& folders,
                                     std::chrono::milliseconds latency = kLatency) {
    auto watcher = service.watch(folders, latency, calls.callback());
    EXPECT_TRUE(watcher);
    return watcher;
  }
  std::string path(const std::string& relative) const { return (dir / relative).string(); }

  TempDir dir;
  InotifyWatchService service;
  Calls calls;
};

TEST_F(InotifyWatcherTest, AnInstalledEntryGivesOneCallAfterTheLatency) {
  fs::create_directories(dir / "applications");
  auto watcher = watch({path("applications")});

  auto installed = Clock::now();
  dir.write("applications/editor.desktop", "[Desktop Entry]\nName=Editor\n");

  EXPECT_EQ(calls.settle(), 1);
  EXPECT_GE(calls.last() - installed, kLatency - 20ms);
}

TEST_F(InotifyWatcherTest, ChangesDeepInsideABundleAreSeen) {
  dir.write("Applications/Editor.app/Contents/Resources/en.lproj/strings", "old");
  auto watcher = watch({path("Applications")});

  ASSERT_EQ(
      utime(path("Applications/Editor.app/Contents/Resources/en.lproj/strings").c_str(), nullptr),
      0);

  EXPECT_EQ(calls.settle(), 1);
}

TEST_F(InotifyWatcherTest, ABurstOfChangesIsDeliveredInOneOrTwoCalls) {
  fs::create_directories(dir / "applications");
  auto watcher = watch({path("applications")}, 1000ms);

  for (int i = 0; i < 500; ++i)
    dir.write("applications/app" + std::to_string(i) + ".desktop", "[Desktop Entry]\n");

  int count = calls.settle();
  RecordProperty("calls", count);
  EXPECT_GE(count, 1);
  EXPECT_LE(count, 2);
}

TEST_F(InotifyWatcherTest, FoldersCreatedLaterAreWatchedToo) {
  fs::create_directories(dir / "Applications");
  auto watcher = watch({path("Applications")});

  fs::create_directories(dir / "Applications/Vendor/Suite");
  ASSERT_EQ(calls.settle(), 1);
  dir.write("Applications/Vendor/Suite/Tool.app/Contents/Info.plist", "<plist/>");
  ASSERT_EQ(calls.settle(2), 2);
  // A folder moved in from outside brings its whole tree.
  dir.write("outside/Moved/Inner/file", "x");
  fs::rename(dir / "outside/Moved", dir / "Applications/Moved");
  ASSERT_EQ(calls.settle(3), 3);
  dir.write("Applications/Moved/Inner/other", "y");
  EXPECT_EQ(calls.settle(4), 4);
}

TEST_F(InotifyWatcherTest, AFolderThatAppearsLaterIsPickedUp) {
  fs::create_directories(dir / "home");
  auto watcher = watch({path("home/.local/share/applications")});

  // Unrelated changes in the parents are not reported.
  dir.write("home/.bashrc", "x");
  fs::create_directories(dir / "home/Documents");
  std::this_thread::sleep_for(kSettle);
  EXPECT_EQ(calls.count(), 0);

  fs::create_directories(dir / "home/.local/share/applications");
  ASSERT_EQ(calls.settle(), 1);
  dir.write("home/.local/share/applications/mine.desktop", "[Desktop Entry]\n");
  ASSERT_EQ(calls.settle(2), 2);

  // Removed and made again: still watched.
  fs::remove_all(dir / "home/.local");
  ASSERT_EQ(calls.settle(3), 3);
  dir.write("home/.local/share/applications/again.desktop", "[Desktop Entry]\n");
  ASSERT_EQ(calls.settle(4), 4);
  dir.write("home/.local/share/applications/later.desktop", "[Desktop Entry]\n");
  EXPECT_EQ(calls.settle(5), 5);
}

TEST_F(InotifyWatcherTest, NoCallsAfterDestruction) {
  fs::create_directories(dir / "applications");
  auto watcher = watch({path("applications")});
  dir.write("applications/pending.desktop", "[Desktop Entry]\n");
  watcher.reset();

  std::this_thread::sleep_for(kSettle);
  EXPECT_EQ(calls.count(), 0);
}

TEST_F(InotifyWatcherTest, NothingToWatchIsAFailure) {
  EXPECT_FALSE(service.watch({}, kLatency, [] {}));
}

}  // namespace
}  // namespace orvik
