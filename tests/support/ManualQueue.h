#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/MainQueue.h"
#include "support/FakeClock.h"

namespace orvik::testing {

// A main queue that runs nothing until told to, with virtual time. When given a clock it moves
// that clock along as time advances, so delayed tasks see the time they were due at.
class ManualQueue : public MainQueue {
 public:
  explicit ManualQueue(FakeClock* clock = nullptr) : clock_(clock) {}

  void post(std::function<void()> task) override {
    postAfter(std::chrono::milliseconds(0), std::move(task));
  }

  TaskHandle postAfter(std::chrono::milliseconds delay, std::function<void()> task) override {
    auto cancelled = std::make_shared<bool>(false);
    tasks_.push_back({now_ + delay, sequence_++, std::move(task), cancelled});
    return TaskHandle(cancelled);
  }

  // Runs every task that is due now, including tasks they post for now. Returns how many ran.
  int runUntilIdle() { return runDueAt(now_); }

  // Moves virtual time forward, running each task as its time comes.
  int advance(std::chrono::milliseconds duration) {
    auto target = now_ + duration;
    int ran = 0;
    while (true) {
      auto next = nextDue(target);
      if (next < 0) break;
      moveTo(tasks_[next].due);
      ran += runOne(next);
    }
    moveTo(target);
    return ran + runUntilIdle();
  }

  std::size_t pendingCount() const {
    std::size_t n = 0;
    for (auto& t : tasks_)
      n += *t.cancelled ? 0 : 1;
    return n;
  }
  std::chrono::milliseconds now() const { return now_; }

 private:
  struct Pending {
    std::chrono::milliseconds due;
    long sequence;
    std::function<void()> task;
    std::shared_ptr<bool> cancelled;
  };

  long nextDue(std::chrono::milliseconds limit) const {
    long best = -1;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
      if (tasks_[i].due > limit) continue;
      if (best < 0 || tasks_[i].due < tasks_[best].due ||
          (tasks_[i].due == tasks_[best].due && tasks_[i].sequence < tasks_[best].sequence))
        best = static_cast<long>(i);
    }
    return best;
  }

  int runOne(long index) {
    Pending pending = std::move(tasks_[index]);
    tasks_.erase(tasks_.begin() + index);
    if (*pending.cancelled) return 0;
    pending.task();
    return 1;
  }

  int runDueAt(std::chrono::milliseconds limit) {
    int ran = 0;
    for (long next = nextDue(limit); next >= 0; next = nextDue(limit))
      ran += runOne(next);
    return ran;
  }

  void moveTo(std::chrono::milliseconds time) {
    if (time <= now_) return;
    if (clock_) clock_->advance(time - now_);
    now_ = time;
  }

  FakeClock* clock_;
  std::chrono::milliseconds now_{0};
  long sequence_ = 0;
  std::vector<Pending> tasks_;
};

}  // namespace orvik::testing
