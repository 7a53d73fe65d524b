/*
 * Sorts the arguments after the program name into a subcommand and the rest, or an error text.
 * Only the first argument is matched, exactly and case-sensitively; later ones pass on unchecked.
 */
#include "command/CommandLine.h"

#include <string_view>
#include <utility>

namespace orvik {
namespace {

struct Named {
  std::string_view name;
  Subcommand subcommand;
  bool takesArguments;
};

constexpr Named kSubcommands[] = {
    {"--help", Subcommand::help, false},       {"-h", Subcommand::help, false},
    {"--version", Subcommand::version, false}, {"toggle", Subcommand::toggle, false},
    {"settings", Subcommand::settings, true},  {"query", Subcommand::query, true},
    {"filter", Subcommand::filter, true},      {"dmenu", Subcommand::dmenu, true},
};

}  // namespace

std::variant<CommandLine, UsageError> parseCommandLine(const std::vector<std::string>& args) {
  // A lone "--verbose" is kept in the arguments, so the launcher can still see it.
  if (args.empty() || (args.size() == 1 && args.front() == "--verbose"))
    return CommandLine{Subcommand::launcher, args};
  const std::string& name = args.front();
  for (const auto& each : kSubcommands) {
    if (each.name != name) continue;
    if (!each.takesArguments && args.size() > 1) {
      // Options are quoted bare, as in "--help takes no arguments", while words read "orvik toggle
      // takes no arguments".
      const bool option = name.starts_with('-');
      return UsageError{(option ? name : "orvik " + name) + " takes no arguments"};
    }
    return CommandLine{each.subcommand, {args.begin() + 1, args.end()}};
  }
  return UsageError{"unknown command " + name};
}

}  // namespace orvik
