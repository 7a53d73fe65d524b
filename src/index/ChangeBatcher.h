#pragma once

#include <chrono>
#include <optional>

#include "platform/Clock.h"

namespace orvik {

// Groups change notifications into batches on the watcher's thread: the first change after a
// delivery opens a batch that falls due `latency` later; changes seen before then join it. A
// steady stream of changes is thus reported once per `latency`, never held back indefinitely.
class ChangeBatcher {
 public:
  explicit ChangeBatcher(std::chrono::milliseconds latency) : latency_(latency) {}

  void noteChange(MonotonicTime now) {
    if (!due_) due_ = now + latency_;
  }
  // When the open batch falls due; nothing when no batch is open.
  std::optional<MonotonicTime> deadline() const { return due_; }
  // True, once, when the open batch is due at `now`; the batch is then closed.
  bool takeDueBatch(MonotonicTime now) {
    if (!due_ || now < *due_) return false;
    due_.reset();
    return true;
  }

 private:
  std::chrono::milliseconds latency_;
  std::optional<MonotonicTime> due_;
};

}  // namespace orvik
