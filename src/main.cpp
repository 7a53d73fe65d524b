#include <cstdio>
#include <string>
#include <vector>

#include "app/QueryCommand.h"
#include "command/FilterRunner.h"
#include "linux/QueryRunner.h"
#include "linux/SettingsRequest.h"
#include "linux/ToggleChannel.h"
#include "ui/DmenuRunner.h"
#include "ui/Launcher.h"

namespace {

int badUsage(const std::string& reason) {
  std::fprintf(stderr, "orvik: %s (see orvik --help)\n", reason.c_str());
  return 2;
}

}  // namespace

// The orvik command: the launcher without arguments, otherwise one subcommand, each in its own
// module.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);

  // The one place the launcher starts.
  if (args.empty() || (args.size() == 1 && args.front() == "--verbose")) {
    return orvik::runLauncher(argc, argv);
  }

  const std::string& command = args.front();
  if (command == "--help" || command == "-h") {
    if (args.size() > 1) return badUsage("--help takes no arguments");
    std::fputs(orvik::usageText().c_str(), stdout);
    return 0;
  }
  if (command == "--version") {
    if (args.size() > 1) return badUsage("--version takes no arguments");
    std::printf("orvik %s\n", ORVIK_VERSION);
    return 0;
  }
  if (command == "toggle") {
    if (args.size() > 1) return badUsage("orvik toggle takes no arguments");
    return orvik::runToggleCommand();
  }
  if (command == "settings") {
    return orvik::runSettingsCommand({args.begin() + 1, args.end()}, orvik::toggleSocketPath(),
                                     "/proc/self/exe");
  }
  if (command == "query") {
    return orvik::runQueryCommand(argc, argv, {args.begin() + 1, args.end()});
  }
  if (command == "filter") return orvik::runFilterCommand({args.begin() + 1, args.end()});
  if (command == "dmenu") return orvik::runDmenuCommand(argc, argv, {args.begin() + 1, args.end()});
  return badUsage("unknown command " + command);
}
