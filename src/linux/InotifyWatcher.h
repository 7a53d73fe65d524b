#pragma once

#include "platform/FileWatcher.h"

namespace orvik {

// Watches folder trees with inotify: every folder below the given ones, including folders created
// later, and, for a folder that does not exist yet, its nearest existing parent until it appears.
// Each watch runs its own thread, which delivers the batched `onChange` calls.
class InotifyWatchService : public FileWatchService {
 public:
  std::unique_ptr<FileWatcher> watch(const std::vector<std::string>& folders,
                                     std::chrono::milliseconds latency,
                                     std::function<void()> onChange) override;
};

}  // namespace orvik
