#pragma once

#include <functional>
#include <string>

#include "platform/AppearanceService.h"
#include "platform/Background.h"
#include "platform/MainQueue.h"
#include "platform/Workspace.h"

namespace orvik {

// Stand-ins for the roles a one-shot command (`orvik query`) hands the palette but never uses:
// it answers and exits, so nothing it queued would ever run and nothing is opened from it.
// Main thread.

class DroppingMainQueue : public MainQueue {
 public:
  void post(std::function<void()>) override {}
  TaskHandle postAfter(std::chrono::milliseconds, std::function<void()>) override { return {}; }
};

class DroppingBackground : public Background {
 public:
  void run(std::function<std::function<void()>()>) override {}
};

class ClosedWorkspace : public Workspace {
 public:
  void openApplication(const std::string&, LaunchCompletion done) override {
    if (done) done("Nothing is opened from a one-shot command");
  }
  bool openURL(const std::string&) override { return false; }
  void revealFile(const std::string&) override {}
};

// The desktop's light or dark preference where it cannot be read without the desktop's own
// libraries: it reads as light and remembers that it was asked, so the caller can tell whether
// its answer depended on a guess.
class UnreadAppearance : public AppearanceService {
 public:
  bool isDark() const override {
    asked_ = true;
    return false;
  }
  std::optional<std::string> toggle() override {
    asked_ = true;
    return "The desktop's color scheme cannot be switched from here";
  }
  bool asked() const { return asked_; }

 private:
  mutable bool asked_ = false;
};

}  // namespace orvik
