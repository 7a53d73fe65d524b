#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvik {

// `orvik filter`: reads stdin to its end, prints the matching lines best first and returns the
// exit status (0 done, 1 stdin could not be read or the lines not written, 2 bad usage). Starts
// nothing of the launcher. Main thread.
int runFilterCommand(const std::vector<std::string>& args);

}  // namespace orvik
