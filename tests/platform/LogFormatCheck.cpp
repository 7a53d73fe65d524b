// Built by the compiler alone in two ways: with matching arguments it must compile, with one
// argument too few or too many it must not.
#include "platform/Log.h"

namespace orvik {

void logs(Log& log) {
#if defined(ORVIK_TOO_FEW)
  log.info(LogCategory::app, "Launching {} from {}", "Maps");
#elif defined(ORVIK_TOO_MANY)
  log.error(LogCategory::app, "Launching failed", "Maps");
#else
  log.info(LogCategory::app, "Launching {} from {}", "Maps", 3);
  log.error(LogCategory::app, "Launching failed");
#endif
}

}  // namespace orvik
