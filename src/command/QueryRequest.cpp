/*
 * Asks a running launcher for the query's output and turns the outcome into an optional: the
 * payload bytes, or nothing, which tells the caller to look the text up itself.
 */
#include "command/QueryRequest.h"

#include <cstdio>
#include <cstdlib>

#include "app/RequestLine.h"
#include "command/LauncherRequest.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {

// The order is part of the request: format, environment key, text, then the optional providers
// marker at the end.
std::vector<std::string> queryRequestArguments(const QueryRequest& request) {
  std::vector<std::string> arguments{std::string(outputFormatName(request)), queryEnvironmentKey(),
                                     request.text};
  if (request.providers) arguments.push_back(std::string(kProvidersArgument));
  return arguments;
}

std::optional<std::string> askRunningLauncher(const QueryRequest& request) {
  // Asking the providers allows kProviderWait with kQueryDeadline on both sides of it, so 400 ms
  // plus that wait.
  const auto answer = requestPayload(
      launcherSocketPath(), encodeRequest(kQueryVerb, queryRequestArguments(request)),
      request.providers ? kQueryDeadline + kProviderWait + kQueryDeadline : kQueryDeadline);
  if (const auto* payload = std::get_if<LauncherPayload>(&answer)) {
    if (request.verbose) std::fprintf(stderr, "orvik query: the running Orvik answered\n");
    return payload->bytes;
  }
  if (request.verbose) {
    std::fprintf(stderr, "orvik query: no answer from a running Orvik (%s); looking it up here\n",
                 std::get<LauncherMiss>(answer).reason.c_str());
  }
  return std::nullopt;
}

}  // namespace orvik
