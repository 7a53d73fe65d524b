#include <cstdio>
#include <string>
#include <vector>

#include "app/QueryCommand.h"
#include "linux/QueryRunner.h"
#include "linux/ToggleChannel.h"

// The launcher itself lives in the window layer; until that layer provides its entry point,
// plain `orvik` only explains the commands.
#if __has_include("ui/Launcher.h")
#include "ui/Launcher.h"
#define ORVIK_HAS_LAUNCHER 1
#endif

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

  if (args.empty()) {
#ifdef ORVIK_HAS_LAUNCHER
    // The one place the launcher starts.
    return orvik::runLauncher(argc, argv);
#else
    std::fputs(orvik::usageText().c_str(), stdout);
    return 0;
#endif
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
  if (command == "query") {
    return orvik::runQueryCommand(argc, argv, {args.begin() + 1, args.end()});
  }
  return badUsage("unknown command " + command);
}
