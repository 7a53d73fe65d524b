#pragma once

#include <QThreadPool>

#include "platform/Background.h"
#include "platform/MainQueue.h"

namespace orvik {

// Worker threads of low priority; continuations go to the main queue. Create and destroy it on
// the main thread; destruction waits for running work.
class QtBackground : public Background {
 public:
  explicit QtBackground(MainQueue& mainQueue);
  ~QtBackground() override;
  void run(std::function<std::function<void()>()> work) override;

 private:
  MainQueue& mainQueue_;
  QThreadPool pool_;
};

}  // namespace orvik
