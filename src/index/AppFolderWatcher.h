#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileWatcher.h"
#include "platform/Log.h"

namespace orvik {

// Calls `onChange` about `latency` after anything changes below the application folders, once
// per batch of changes, on the watcher's own thread (so `onChange` must be cheap and only hand
// work to the main thread). When the watch cannot be set up, that is logged and the index is only
// built at launch. Created and destroyed on the main thread; destroying it stops the callbacks.
class AppFolderWatcher {
 public:
  static constexpr std::chrono::milliseconds kLatency{2000};

  AppFolderWatcher(FileWatchService& service, Log& log, const std::vector<std::string>& folders,
                   std::function<void()> onChange, std::chrono::milliseconds latency = kLatency);

  bool isWatching() const { return watcher_ != nullptr; }

 private:
  std::unique_ptr<FileWatcher> watcher_;
};

}  // namespace orvik
