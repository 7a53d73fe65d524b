#include "linux/InotifyWatcher.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <mutex>

#include "support/Eventually.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kLatency = 200ms;

// Records the watcher's calls, which arrive on its own thread. The test splits its run into
// steps; each call remembers the step that was current when it came, so a call is known to have
// come after a change made once that step began.
class Calls {
 public:
  std::function<void()> callback() {
    return [this] {
      std::lock_guard lock(mutex_);
      calls_.push_back({step_, Clock::now()});
    };
  }

  // Begins a step: calls from now on belong to it.
  void beginStep() {
    std::lock_guard lock(mutex_);
    ++step_;
  }
  // Waits for a call in the current step; false when none comes.
  bool awaitCallInStep() {
    return testing::eventually([&] {
      std::lock_guard lock(mutex_);
      return !calls_.empty() && calls_.back().step == step_;
    });
  }
  // Waits until at least `n` calls have come; false when they do not.
  bool awaitCount(int n) {
    return testing::eventually([&] { return count() >= n; });
  }
  // Calls that came before the current step began.
  int countBeforeStep() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [&](const Call& call) { return call.step < step_; }));
  }
  int count() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(calls_.size());
  }
  Clock::time_point first() {
    std::lock_guard lock(mutex_);
    return calls_.front().at;
  }

 private:
  struct Call {
    int step;
    Clock::time_point at;
  };
  std::mutex mutex_;
  int step_ = 0;
  std::vector<Call> calls_;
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

  // Puts a file into `folder` in one step, as package managers install: written beside it and
  // renamed in, a single change for the watcher.
  void moveIn(const std::string& folder, const std::string& name) {
    auto staged = dir.write("staging/" + name, "[Desktop Entry]\n");
    fs::rename(staged, dir / folder / name);
  }

  // The number of calls that the changes so far gave. The watcher delivers in order, so once a
  // later change in `folder` has been reported, everything before it has been too.
  int callsSettledBy(const std::string& folder) {
    calls.beginStep();
    moveIn(folder, "marker" + std::to_string(++markers_));
    EXPECT_TRUE(calls.awaitCallInStep()) << "the marker change was never reported";
    return calls.countBeforeStep();
  }

  TempDir dir;
  InotifyWatchService service;
  Calls calls;

 private:
  int markers_ = 0;
};

TEST_F(InotifyWatcherTest, AnInstalledEntryGivesOneCallNoEarlierThanTheLatency) {
  fs::create_directories(dir / "applications");
  auto watcher = watch({path("applications")});

  auto installed = Clock::now();
  moveIn("applications", "editor.desktop");

  ASSERT_TRUE(calls.awaitCount(1));
  EXPECT_GE(calls.first() - installed, kLatency);
  EXPECT_EQ(callsSettledBy("applications"), 1);
}

TEST_F(InotifyWatcherTest, ChangesDeepInsideASubfolderAreSeen) {
  dir.write("Applications/vendor/suite/tools/editor.desktop", "old");
  auto watcher = watch({path("Applications")});

  ASSERT_EQ(utime(path("Applications/vendor/suite/tools/editor.desktop").c_str(), nullptr), 0);

  ASSERT_TRUE(calls.awaitCount(1));
  EXPECT_EQ(callsSettledBy("Applications"), 1);
}

TEST_F(InotifyWatcherTest, ABurstOfChangesIsDeliveredOncePerLatency) {
  constexpr auto kBurstLatency = 1000ms;
  fs::create_directories(dir / "applications");
  auto watcher = watch({path("applications")}, kBurstLatency);

  auto started = Clock::now();
  for (int i = 0; i < 500; ++i)
    dir.write("applications/app" + std::to_string(i) + ".desktop", "[Desktop Entry]\n");
  auto took = Clock::now() - started;

  ASSERT_TRUE(calls.awaitCount(1));
  int count = callsSettledBy("applications");
  RecordProperty("calls", count);
  // Each call closes a batch at least one latency long; one more may open after the last write.
  const int most = 2 + static_cast<int>(took / kBurstLatency);
  EXPECT_GE(count, 1);
  EXPECT_LE(count, most) << "the burst took "
                         << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                         << " ms";
}

TEST_F(InotifyWatcherTest, FoldersCreatedLaterAreWatchedToo) {
  fs::create_directories(dir / "Applications");
  auto watcher = watch({path("Applications")});

  // Each step's change is reported only if the folder made in the step before is watched.
  calls.beginStep();
  fs::create_directory(dir / "Applications/Vendor");
  ASSERT_TRUE(calls.awaitCallInStep());
  calls.beginStep();
  fs::create_directory(dir / "Applications/Vendor/Suite");
  ASSERT_TRUE(calls.awaitCallInStep());
  calls.beginStep();
  dir.write("Applications/Vendor/Suite/tool.desktop", "[Desktop Entry]\n");
  ASSERT_TRUE(calls.awaitCallInStep());

  // A folder moved in from outside brings its whole tree.
  dir.write("outside/Moved/Inner/file", "x");
  calls.beginStep();
  fs::rename(dir / "outside/Moved", dir / "Applications/Moved");
  ASSERT_TRUE(calls.awaitCallInStep());
  calls.beginStep();
  dir.write("Applications/Moved/Inner/other", "y");
  EXPECT_TRUE(calls.awaitCallInStep());
}

TEST_F(InotifyWatcherTest, AFolderThatAppearsLaterIsPickedUp) {
  fs::create_directories(dir / "home");
  auto watcher = watch({path("home/.local/share/applications")});

  // Unrelated changes in the parents are not reported: the folder's appearing, which is, comes
  // with the first call.
  dir.write("home/.bashrc", "x");
  fs::create_directories(dir / "home/Documents");
  calls.beginStep();
  fs::create_directories(dir / "home/.local/share/applications");
  ASSERT_TRUE(calls.awaitCallInStep());
  EXPECT_EQ(calls.countBeforeStep(), 0);

  calls.beginStep();
  moveIn("home/.local/share/applications", "mine.desktop");
  ASSERT_TRUE(calls.awaitCallInStep());

  // Removed and made again: still watched.
  calls.beginStep();
  fs::remove_all(dir / "home/.local");
  ASSERT_TRUE(calls.awaitCallInStep());
  calls.beginStep();
  fs::create_directories(dir / "home/.local/share/applications");
  ASSERT_TRUE(calls.awaitCallInStep());
  calls.beginStep();
  moveIn("home/.local/share/applications", "later.desktop");
  EXPECT_TRUE(calls.awaitCallInStep());
}

TEST_F(InotifyWatcherTest, NoCallsAfterDestruction) {
  fs::create_directories(dir / "applications");
  // A second watch of the same folder, to learn when the first one's call would have come.
  Calls witness;
  auto witnessWatcher = service.watch({path("applications")}, kLatency, witness.callback());
  ASSERT_TRUE(witnessWatcher);
  auto watcher = watch({path("applications")});

  moveIn("applications", "pending.desktop");
  watcher.reset();

  ASSERT_TRUE(witness.awaitCount(1));
  moveIn("applications", "later.desktop");
  ASSERT_TRUE(witness.awaitCount(2));
  EXPECT_EQ(calls.count(), 0);
}

TEST_F(InotifyWatcherTest, NothingToWatchIsAFailure) {
  EXPECT_FALSE(service.watch({}, kLatency, [] {}));
}

}  // namespace
}  // namespace orvik
