#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace orvik {

// A handle to work on the main queue, a delayed task or a run of steps: cancelling it before a
// step runs means that step and those after it never run. Main thread.
class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<bool> cancelled) : cancelled_(std::move(cancelled)) {}
  void cancel() const {
    if (cancelled_) *cancelled_ = true;
  }

 private:
  std::shared_ptr<bool> cancelled_;
};

// The one thread that owns all program state. Every callback posted here runs on it, in order.
// `post` may be called from any thread; `postAfter` only from the main thread.
class MainQueue {
 public:
  virtual ~MainQueue() = default;
  virtual void post(std::function<void()> task) = 0;
  virtual TaskHandle postAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

}  // namespace orvik
