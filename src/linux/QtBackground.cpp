#include "linux/QtBackground.h"

namespace orvik {

QtBackground::QtBackground(MainQueue& mainQueue) : mainQueue_(mainQueue) {
  // Re-indexing and the appearance switch must not compete with the palette for the CPU.
  pool_.setThreadPriority(QThread::LowPriority);
}

QtBackground::~QtBackground() {
  pool_.waitForDone();
}

void QtBackground::run(std::function<std::function<void()>()> work) {
  pool_.start([this, work = std::move(work)] {
    auto continuation = work();
    if (continuation) mainQueue_.post(std::move(continuation));
  });
}

}  // namespace orvik
