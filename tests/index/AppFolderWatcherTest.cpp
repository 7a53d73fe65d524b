/*
 * Checks that AppFolderWatcher passes its folders, latency and change callback to the watch
 * service, and that it reports and logs whether the watch started. A fake service records the
 * arguments and lets the test fire a change by hand.
 */
#include "index/AppFolderWatcher.h"

#include <gtest/gtest.h>

#include "support/RecordingLog.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::RecordingLog;

class FakeWatchService : public FileWatchService {
 public:
  explicit FakeWatchService(bool works) : works_(works) {}
  std::unique_ptr<FileWatcher> watch(const std::vector<std::string>& folders,
                                     std::chrono::milliseconds latency,
                                     std::function<void()> onChange) override {
    this->folders = folders;
    this->latency = latency;
    this->onChange = std::move(onChange);
    // A null watcher is how the service reports failure.
    return works_ ? std::make_unique<FileWatcher>() : nullptr;
  }
  std::vector<std::string> folders;
  std::chrono::milliseconds latency{};
  std::function<void()> onChange;

 private:
  bool works_;
};

const std::vector<std::string> kFolders = {"/a", "/b", "/c", "/d", "/home/ana/Applications"};

TEST(AppFolderWatcherTest, WatchesAllFoldersAndLogsHowMany) {
  FakeWatchService service(true);
  RecordingLog log;
  int changes = 0;
  AppFolderWatcher watcher(service, log, kFolders, [&] { ++changes; });

  EXPECT_TRUE(watcher.isWatching());
  EXPECT_EQ(service.folders, kFolders);
  // No latency was passed to this watcher, so 2000 ms is the default. The other test passes 200 ms
  // to show that it can be overridden.
  EXPECT_EQ(service.latency, 2000ms);
  service.onChange();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(log.contains(LogCategory::index, LogLevel::info,
                           "Watching 5 application folders for changes"));
}

TEST(AppFolderWatcherTest, AFailedWatchIsLoggedAsAnError) {
  FakeWatchService service(false);
  RecordingLog log;
  AppFolderWatcher watcher(
      service, log, kFolders, [] {}, 200ms);

  EXPECT_FALSE(watcher.isWatching());
  EXPECT_EQ(service.latency, 200ms);
  // One entry in all, so a failed watch does not also log that it is watching.
  EXPECT_EQ(log.entries().size(), 1u);
  EXPECT_TRUE(log.contains(
      LogCategory::index, LogLevel::error,
      "Could not watch the application folders. The index will only be built at launch"));
}

}  // namespace
}  // namespace orvik
