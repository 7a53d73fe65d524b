#pragma once

#include <optional>
#include <string>

namespace orvik {

// All of stdin, to its end; nothing when it cannot be read. Main thread.
std::optional<std::string> readStandardInput();

}  // namespace orvik
