#include "command/FilterRunner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "app/FilterCommand.h"

namespace orvik {
namespace {

std::optional<std::string> readAll(int fd) {
  std::string data;
  std::size_t used = 0;
  data.resize(1 << 16);
  for (;;) {
    if (used == data.size()) data.resize(data.size() * 2);
    const ssize_t got = ::read(fd, data.data() + used, data.size() - used);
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

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return true;
}

}  // namespace

std::optional<std::string> readStandardInput() {
  return readAll(STDIN_FILENO);
}

int runFilterCommand(const std::vector<std::string>& args) {
  auto parsed = parseFilterArguments(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "orvik: %s (see orvik --help)\n", error->reason.c_str());
    return 2;
  }
  const auto& request = std::get<FilterRequest>(parsed);
  if (request.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  const auto input = readStandardInput();
  if (!input) {
    std::fprintf(stderr, "orvik filter: could not read the lines from stdin\n");
    return 1;
  }
  const auto lines = splitLines(*input);
  const auto ranked = rankLines(lines, request.text);
  const std::string output = request.json ? jsonFilterOutput(request.text, lines, ranked)
                                          : plainFilterOutput(lines, ranked);
  if (!writeAll(STDOUT_FILENO, output)) {
    // A reader that stopped early (`| head`) is not a failure of ours.
    if (errno == EPIPE) return 0;
    std::fprintf(stderr, "orvik filter: could not write the lines\n");
    return 1;
  }
  return 0;
}

}  // namespace orvik
