#include <cstdio>
#include <string>
#include <vector>

#include "app/QueryCommand.h"
#include "command/ColdQuery.h"
#include "command/DesktopHandoff.h"
#include "command/FilterRunner.h"
#include "command/QueryRequest.h"

namespace {

int printed(const std::string& output) {
  if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() ||
      std::fflush(stdout) != 0) {
    std::fprintf(stderr, "orvik query: could not write the rows\n");
    return 1;
  }
  return 0;
}

}  // namespace

// The orvik command. The short commands that need no toolkit run here: `filter`, `query` (asked of
// a running launcher, else answered from the files when it can be), `--version`. Everything else
// goes on to `orvik-desktop` with the same arguments.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args.front() == "--version") {
    std::printf("orvik %s\n", ORVIK_VERSION);
    return 0;
  }
  if (!args.empty() && args.front() == "filter") {
    return orvik::runFilterCommand({args.begin() + 1, args.end()});
  }
  if (!args.empty() && args.front() == "query") {
    // Bad usage and help are the desktop program's to report, the same way as before.
    auto parsed = orvik::parseQueryArguments({args.begin() + 1, args.end()});
    if (const auto* request = std::get_if<orvik::QueryRequest>(&parsed);
        request && !request->help) {
      if (auto warm = orvik::askRunningLauncher(*request)) return printed(*warm);
      if (auto cold = orvik::answerQueryWithoutDesktop(*request)) return printed(*cold);
    }
  }
  return orvik::handOffToDesktop(argv);
}
