#pragma once

#include <functional>
#include <vector>

#include "platform/Background.h"
#include "platform/MainQueue.h"

namespace orvik::testing {

// Holds background work until the test runs it; the result then goes to the given main queue,
// as the real worker pool does.
class ManualBackground : public Background {
 public:
  explicit ManualBackground(MainQueue& queue) : queue_(queue) {}

  void run(std::function<std::function<void()>()> work) override {
    pending_.push_back(std::move(work));
  }

  // Runs every held piece of work (in order) and posts each continuation to the main queue.
  int runAll() {
    auto work = std::move(pending_);
    pending_.clear();
    for (auto& w : work)
      queue_.post(w());
    return static_cast<int>(work.size());
  }
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  MainQueue& queue_;
  std::vector<std::function<std::function<void()>()>> pending_;
};

}  // namespace orvik::testing
