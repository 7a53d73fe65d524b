#include "command/CommandOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace orvik {

int printOutput(std::string_view bytes, std::string_view command) {
  // Unbuffered, so that nothing is left for the exit to flush (and fail on) later.
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      // A reader that stopped early is not a failure of ours.
      if (errno == EPIPE) return 0;
      std::fprintf(stderr, "orvik %.*s: could not write to stdout\n",
                   static_cast<int>(command.size()), command.data());
      return 1;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

int reportUsageError(std::string_view reason) {
  std::fprintf(stderr, "orvik: %.*s (see orvik --help)\n", static_cast<int>(reason.size()),
               reason.data());
  return 2;
}

int printUsage() {
  return printOutput(usageText(), "--help");
}

}  // namespace orvik
