/*
 * Reads into a 64 KiB buffer that doubles when full, then trims it to the bytes received.
 */
#include "system/StandardInput.h"

#include <unistd.h>

#include <cerrno>

namespace orvik {

std::optional<std::string> readStandardInput() {
  std::string data;
  std::size_t used = 0;
  data.resize(1 << 16);
  for (;;) {
    // Must grow before reading: a zero-length read returns 0 and would pass for the end.
    if (used == data.size()) data.resize(data.size() * 2);
    const ssize_t got = ::read(STDIN_FILENO, data.data() + used, data.size() - used);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    used += static_cast<std::size_t>(got);
  }
  data.resize(used);
  return data;
}

}  // namespace orvik
