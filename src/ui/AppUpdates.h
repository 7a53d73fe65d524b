#pragma once

#include <memory>

#include "app/Updater.h"
#include "linux/LinuxRuntime.h"
#include "linux/ProcessHttpClient.h"
#include "ui/UpdateDialog.h"

namespace orvik {

// The update checker as the launcher runs it: its own HTTP client, its dialog and the updater,
// which starts the schedule of automatic checks when made. Main thread; `runtime` must outlive
// it.
class AppUpdates : private UpdatePrompts {
 public:
  explicit AppUpdates(LinuxRuntime& runtime);

  Updater& updater() { return updater_; }

 private:
  // The dialog is made when a check first has something to show: most sessions never show it,
  // and making its widgets would hold up the launcher's start.
  UpdateDialog& dialog();
  void showChecking() override { dialog().showChecking(); }
  void showMessage(const std::string& message) override { dialog().showMessage(message); }
  void showUpdate(const UpdateOffer& offer, std::function<void(UpdateChoice)> choose) override {
    dialog().showUpdate(offer, std::move(choose));
  }

  ProcessHttpClient http_;
  std::unique_ptr<UpdateDialog> dialog_;
  Updater updater_;
};

}  // namespace orvik
