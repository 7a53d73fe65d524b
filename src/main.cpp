/*
 * Routes a parsed command line to the launcher, the toggle or settings command, or the two
 * commands that print a result. Those two share a path: parse the arguments, stop early if that
 * already settles the exit status, run, then hand the text to `printOutput`. Each path's return
 * value becomes the process's exit status.
 */
#include <string>
#include <vector>

#include "app/DmenuCommand.h"
#include "app/QueryCommand.h"
#include "command/CommandLine.h"
#include "command/CommandOutput.h"
#include "linux/QueryRunner.h"
#include "linux/SettingsRequest.h"
#include "linux/ToggleChannel.h"
#include "ui/DmenuRunner.h"
#include "ui/Launcher.h"

// The desktop program: what `orvik` hands over, the commands that need the toolkit. `orvik` has
// already read the command line and answered `--help`, `--version` and `filter` itself.
int main(int argc, char** argv) {
  using namespace orvik;
  // The program name is left out, so parsing starts at the first real argument.
  const auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<UsageError>(&parsed)) return reportUsageError(error->reason);
  const CommandLine& line = std::get<CommandLine>(parsed);
  switch (line.subcommand) {
    case Subcommand::launcher:
      return runLauncher(argc, argv);
    case Subcommand::toggle:
      return runToggleCommand();
    case Subcommand::settings:
      return runSettingsCommand(line.arguments, toggleSocketPath(), "/proc/self/exe");
    case Subcommand::query: {
      const auto request = parseQueryArguments(line.arguments);
      // `std::get` below throws unless a request is held, so this early return must come first.
      if (auto status = endsBeforeRunning(request)) return *status;
      return printOutput(answerQueryWithDesktop(argc, argv, std::get<QueryRequest>(request)),
                         "query");
    }
    case Subcommand::dmenu: {
      const auto request = parseDmenuArguments(line.arguments);
      if (auto status = endsBeforeRunning(request)) return *status;
      auto chosen = chooseLine(argc, argv, std::get<DmenuRequest>(request));
      if (const int* status = std::get_if<int>(&chosen)) return *status;
      return printOutput(std::get<std::string>(chosen), "dmenu");
    }
    // Spelled out instead of a `default`, so compilers that check enum switches can report a newly
    // added subcommand.
    case Subcommand::help:
    case Subcommand::version:
    case Subcommand::filter:
      break;
  }
  return reportUsageError("run it as orvik " + std::string(argv[1]));
}
