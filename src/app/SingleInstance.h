#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/Processes.h"

namespace orvik {

// Makes older running copies of Orvik quit so that this copy can take the shortcut: each is asked
// politely, given two seconds, and then forced. Lives on the main thread; the wait never blocks
// it. Destroying the object mid-wait drops the remaining steps.
class SingleInstance {
 public:
  static constexpr std::chrono::milliseconds kQuitGrace{2000};
  static constexpr std::chrono::milliseconds kPollInterval{50};

  SingleInstance(Processes& processes, MainQueue& queue, const Clock& clock, Log& log);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Runs the handshake; `done` is called on the main thread once it has finished (at once when
  // no older copy runs).
  void quitOlderInstances(std::function<void()> done);

 private:
  struct Handshake;
  void poll(std::shared_ptr<Handshake> handshake);
  void finish(const std::shared_ptr<Handshake>& handshake);

  Processes& processes_;
  MainQueue& queue_;
  const Clock& clock_;
  Log& log_;
  std::shared_ptr<bool> alive_;
};

}  // namespace orvik
