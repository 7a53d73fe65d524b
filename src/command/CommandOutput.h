#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "app/QueryCommand.h"

namespace orvik {

// What every subcommand prints, written the same way.

// Writes all of `bytes` to stdout and returns the exit status: 0 when written, or when the reader
// has gone (`| head`), quietly, as Unix filters end; 1 after "orvik COMMAND: could not write to
// stdout" on stderr for any other failure.
int printOutput(std::string_view bytes, std::string_view command);

// "orvik: REASON (see orvik --help)" on stderr; the exit status of bad usage, 2.
int reportUsageError(std::string_view reason);

// The usage text on stdout; status 0.
int printUsage();

// The start every subcommand shares: bad usage is reported, `--help` prints the usage, and either
// ends the command with its status. Nothing means the command goes on with the request.
template <class Request>
std::optional<int> endsBeforeRunning(const std::variant<Request, UsageError>& parsed) {
  if (const auto* error = std::get_if<UsageError>(&parsed)) return reportUsageError(error->reason);
  if (std::get<Request>(parsed).help) return printUsage();
  return std::nullopt;
}

}  // namespace orvik
