#pragma once

#include "app/Updater.h"
#include "linux/LinuxRuntime.h"
#include "linux/ProcessHttpClient.h"
#include "ui/UpdateDialog.h"

namespace orvik {

// The update checker as the launcher runs it: its own HTTP client, its dialog and the updater,
// which starts the schedule of automatic checks when made. Main thread; `runtime` must outlive
// it.
class AppUpdates {
 public:
  explicit AppUpdates(LinuxRuntime& runtime);

  Updater& updater() { return updater_; }

 private:
  ProcessHttpClient http_;
  UpdateDialog dialog_;
  Updater updater_;
};

}  // namespace orvik
