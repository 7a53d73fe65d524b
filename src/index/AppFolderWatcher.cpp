/*
 * Sets up the watch while constructing and keeps the watcher it gets. A null watcher means
 * failure: it is logged as an error, construction still succeeds, and isWatching() then returns
 * false.
 */
#include "index/AppFolderWatcher.h"

namespace orvik {

AppFolderWatcher::AppFolderWatcher(FileWatchService& service, Log& log,
                                   const std::vector<std::string>& folders,
                                   std::function<void()> onChange,
                                   std::chrono::milliseconds latency)
    : watcher_(service.watch(folders, latency, std::move(onChange))) {
  if (!watcher_) {
    log.error(LogCategory::index,
              "Could not watch the application folders. The index will only be built at launch");
    return;
  }
  log.info(LogCategory::index, "Watching {} application folders for changes",
           static_cast<long>(folders.size()));
}

}  // namespace orvik
