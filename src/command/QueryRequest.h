#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "app/QueryCommand.h"

namespace orvik {

// `orvik query` asked of the running launcher: the request both ends agree on, and the client's
// side of it. No toolkit, so that a warm answer costs only the round trip. Main thread.

// A launcher busier than this is not worth waiting for: looking the text up cold is faster.
inline constexpr std::chrono::milliseconds kQueryDeadline{200};

// What a "query" request carries: the output format (`outputFormatName`), the client's
// environment key (`queryEnvironmentKey`), the text, and `kProvidersArgument` when the desktop's
// search providers are asked too.
std::vector<std::string> queryRequestArguments(const QueryRequest& request);

// The running launcher's output for `request`, when one in the same environment answers within
// `kQueryDeadline` (and `kProviderWait` more when it asks the search providers). With
// `request.verbose`, says on stderr which way it went.
std::optional<std::string> askRunningLauncher(const QueryRequest& request);

}  // namespace orvik
