/*
 * Runs the filter as one straight pass: parse the arguments, read stdin, split, rank, format and
 * print. Each stage needs the one before it, and bad input or a failed read ends the run before
 * anything is printed.
 */
#include "command/FilterRunner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "app/FilterCommand.h"
#include "command/CommandOutput.h"
#include "system/StandardInput.h"

namespace orvik {
int runFilterCommand(const std::vector<std::string>& args) {
  const auto parsed = parseFilterArguments(args);
  if (auto status = endsBeforeRunning(parsed)) return *status;
  // Parsing gives a variant; a result without a request has already returned its status above.
  const auto& request = std::get<FilterRequest>(parsed);
  const auto input = readStandardInput();
  if (!input) {
    std::fprintf(stderr, "orvik filter: could not read the lines from stdin\n");
    return 1;
  }
  const auto lines = splitLines(*input);
  const auto ranked = rankLines(lines, request.text);
  const std::string output = request.json ? jsonFilterOutput(request.text, lines, ranked)
                                          : plainFilterOutput(lines, ranked);
  return printOutput(output, "filter");
}

}  // namespace orvik
