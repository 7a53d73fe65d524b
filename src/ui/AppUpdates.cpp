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
               dialog_, [this] { dialog_.raise(); }) {}

}  // namespace orvik
