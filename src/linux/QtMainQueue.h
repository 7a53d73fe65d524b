#pragma once

#include <QObject>

#include "platform/MainQueue.h"

namespace orvik {

// The main queue on Qt's event loop. Create it on the main thread; `post` from any thread.
// Tasks still pending when it is destroyed never run.
class QtMainQueue : public MainQueue {
 public:
  QtMainQueue();
  void post(std::function<void()> task) override;
  TaskHandle postAfter(std::chrono::milliseconds delay, std::function<void()> task) override;

 private:
  // Receives the queued calls; it belongs to the thread that created the queue.
  QObject context_;
};

}  // namespace orvik
