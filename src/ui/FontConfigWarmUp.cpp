#include "ui/FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace orvik {

FontConfigWarmUp::FontConfigWarmUp() {
  try {
    // Loading the same configuration twice at once is safe, only wasted: the toolkit keeps
    // the first one made, so the worst case is the start as it was.
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit loads the configuration itself when it needs it.
  }
}

FontConfigWarmUp::~FontConfigWarmUp() {
  wait();
}

void FontConfigWarmUp::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace orvik
