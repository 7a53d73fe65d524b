#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvik {

// A running watch. Destroying it stops the watch; no callback runs once the destructor returns.
// Created and destroyed on the main thread.
class FileWatcher {
 public:
  virtual ~FileWatcher() = default;
};

// Watches folders and everything below them. Changes are collected for `latency` from the first
// one and then reported as one `onChange` call, on the watcher's own thread; changes arriving
// meanwhile join the next call. A folder that does not exist yet is watched for appearing.
class FileWatchService {
 public:
  virtual ~FileWatchService() = default;
  // Nothing when the watch cannot be set up at all.
  virtual std::unique_ptr<FileWatcher> watch(const std::vector<std::string>& folders,
                                             std::chrono::milliseconds latency,
                                             std::function<void()> onChange) = 0;
};

}  // namespace orvik
