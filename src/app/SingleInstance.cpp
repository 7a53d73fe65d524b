/*
 * Gathers the running copies with another pid, asks each to terminate, then polls from the main
 * queue until none runs or the grace period is over. Copies still running at that point are forced
 * before the callback runs. One Handshake, shared by the queued polls, carries all the state of a
 * run.
 */
#include "app/SingleInstance.h"

#include <algorithm>

namespace orvik {

struct SingleInstance::Handshake {
  std::vector<ProcessIdentity> olderCopies;
  MonotonicTime deadline;
  std::function<void()> done;
};

SingleInstance::SingleInstance(Processes& processes, MainQueue& queue, const Clock& clock, Log& log)
    : processes_(processes),
      queue_(queue),
      clock_(clock),
      log_(log),
      alive_(std::make_shared<bool>(true)) {}

SingleInstance::~SingleInstance() {
  *alive_ = false;
}

void SingleInstance::quitOlderInstances(std::function<void()> done) {
  auto handshake = std::make_shared<Handshake>();
  handshake->done = std::move(done);
  int own = processes_.ownProcessId();
  for (auto& copy : processes_.runningCopies()) {
    // Without this test the program would ask itself to quit.
    if (copy.pid != own) handshake->olderCopies.push_back(copy);
  }
  if (handshake->olderCopies.empty()) {
    if (handshake->done) handshake->done();
    return;
  }
  for (auto& copy : handshake->olderCopies) {
    log_.info(LogCategory::app, "Asking older Orvik (pid {}) to quit", copy.pid);
    processes_.terminate(copy);
  }
  handshake->deadline = clock_.monotonicNow() + kQuitGrace;
  poll(std::move(handshake));
}

void SingleInstance::poll(std::shared_ptr<Handshake> handshake) {
  bool anyRunning =
      std::any_of(handshake->olderCopies.begin(), handshake->olderCopies.end(),
                  [&](const ProcessIdentity& copy) { return processes_.isRunning(copy); });
  if (!anyRunning || clock_.monotonicNow() >= handshake->deadline) {
    finish(handshake);
    return;
  }
  // The destructor does not take the queued task back, so the task checks the flag before it
  // touches `this`. An expired pointer or a false flag ends the polling, and `done` is then not
  // called.
  std::weak_ptr<bool> alive = alive_;
  queue_.postAfter(kPollInterval, [this, alive, handshake] {
    if (auto still = alive.lock(); still && *still) poll(handshake);
  });
}

void SingleInstance::finish(const std::shared_ptr<Handshake>& handshake) {
  for (auto& copy : handshake->olderCopies) {
    // When polling ended early this skips each copy; only after the deadline is there one left to
    // force.
    if (!processes_.isRunning(copy)) continue;
    log_.error(LogCategory::app, "Older Orvik (pid {}) ignored the quit, forcing it", copy.pid);
    processes_.forceTerminate(copy);
  }
  if (handshake->done) handshake->done();
}

}  // namespace orvik
