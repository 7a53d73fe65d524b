/*
 * Runs tasks on Qt's event loop through `context_`, queued even when posted from its own thread; a
 * delayed task's flag, shared with its handle, is read when the timer fires.
 */
#include "linux/QtMainQueue.h"

#include <QMetaObject>
#include <QTimer>

namespace orvik {

QtMainQueue::QtMainQueue() = default;

void QtMainQueue::post(std::function<void()> task) {
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

TaskHandle QtMainQueue::postAfter(std::chrono::milliseconds delay, std::function<void()> task) {
  auto cancelled = std::make_shared<bool>(false);
  QTimer::singleShot(delay, Qt::PreciseTimer, &context_, [cancelled, task = std::move(task)] {
    if (!*cancelled) task();
  });
  return TaskHandle(cancelled);
}

}  // namespace orvik
