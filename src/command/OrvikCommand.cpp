#include <string>
#include <vector>

#include "app/DmenuCommand.h"
#include "app/QueryCommand.h"
#include "command/ColdQuery.h"
#include "command/CommandLine.h"
#include "command/CommandOutput.h"
#include "command/DesktopHandoff.h"
#include "command/FilterRunner.h"
#include "command/LargeHeapPages.h"
#include "command/QueryRequest.h"
#include "command/SystemIcuData.h"

// The orvik command. It reads every command line, reports bad usage and answers what needs no
// toolkit: `--help`, `--version`, `filter`, and `query` when a running launcher or the files
// alone can answer it. Everything else goes on to `orvik-desktop` with the same arguments.
int main(int argc, char** argv) {
  using namespace orvik;
  const auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* error = std::get_if<UsageError>(&parsed)) return reportUsageError(error->reason);
  const CommandLine& line = std::get<CommandLine>(parsed);
  switch (line.subcommand) {
    case Subcommand::help:
      return printUsage();
    case Subcommand::version:
      return printOutput("orvik " ORVIK_VERSION "\n", "--version");
    // Only the commands answered here read text with ICU; the rest go on without paying for it.
    case Subcommand::filter:
      useSystemIcuData();
      return runFilterCommand(line.arguments);
    case Subcommand::query: {
      useSystemIcuData();
      const auto request = parseQueryArguments(line.arguments);
      if (auto status = endsBeforeRunning(request)) return *status;
      const auto& query = std::get<QueryRequest>(request);
      if (auto warm = askRunningLauncher(query)) return printOutput(*warm, "query");
      // The search providers are reached over the desktop's bus, which only the desktop
      // program speaks.
      if (query.providers) break;
      useLargeHeapPages();
      if (auto cold = answerQueryWithoutDesktop(query)) return printOutput(*cold, "query");
      break;
    }
    case Subcommand::dmenu:
      if (auto status = endsBeforeRunning(parseDmenuArguments(line.arguments))) return *status;
      break;
    case Subcommand::launcher:
    case Subcommand::toggle:
    case Subcommand::settings:
      break;
  }
  return handOffToDesktop(argv);
}
