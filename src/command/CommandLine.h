#pragma once

#include <string>
#include <variant>
#include <vector>

#include "app/QueryCommand.h"

namespace orvik {

// What `orvik ARGUMENTS` asks for: the launcher (no arguments, or only --verbose) or one
// subcommand, with the arguments after its name.
enum class Subcommand { launcher, help, version, toggle, settings, query, filter, dmenu };

struct CommandLine {
  Subcommand subcommand = Subcommand::launcher;
  std::vector<std::string> arguments;
  bool operator==(const CommandLine&) const = default;
};

// The one reading of the command line, shared by `orvik` and the desktop program it hands over
// to. Bad usage names what was wrong.
std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string>& args);

}  // namespace orvik
