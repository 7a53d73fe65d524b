/*
 * Connects the updater to the runtime's services and to this object, which shows its prompts in a
 * dialog made on first use.
 */
#include "ui/AppUpdates.h"

namespace orvik {

AppUpdates::AppUpdates(LinuxRuntime& runtime)
    : updater_(UpdateController::Services{.http = http_,
                                          .queue = runtime.mainQueue(),
                                          .clock = runtime.clock(),
                                          .defaults = runtime.defaults(),
                                          .workspace = runtime.workspace(),
                                          .log = runtime.log()},
               UpdateController::Build{.runningVersion = ORVIK_VERSION,
                                       .defaultFeedURL = defaultUpdateFeedURL()},
               *this, [this] {
                 // Tests dialog_ instead of calling dialog(), which would create an empty dialog
                 // just to raise it.
                 if (dialog_) dialog_->raise();
               }) {}

UpdateDialog& AppUpdates::dialog() {
  if (!dialog_) dialog_ = std::make_unique<UpdateDialog>();
  return *dialog_;
}

}  // namespace orvik
