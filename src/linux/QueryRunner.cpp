#include "linux/QueryRunner.h"

#include <QCoreApplication>
#include <cstdio>

#include "app/QueryCommand.h"
#include "linux/LinuxRuntime.h"

namespace orvik {

int runQueryCommand(int argc, char** argv, const std::vector<std::string>& args) {
  auto parsed = parseQueryArguments(args);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    std::fprintf(stderr, "orvik: %s (see orvik --help)\n", error->reason.c_str());
    return 2;
  }
  const auto& request = std::get<QueryRequest>(parsed);
  if (request.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }

  QCoreApplication application(argc, argv);
  LinuxRuntime runtime({.watchAppFolders = false,
                        .warmIcons = false,
                        .downloadRates = false,
                        .verboseLog = request.verbose});
  runtime.start();
  AppModel& model = runtime.model();
  // A query from a terminal has no window of the user's to act on.
  model.setWindowCommandsSupported([] { return false; });
  model.setQuery(request.text);

  const std::string output =
      request.json ? jsonQueryOutput(request.text, model.showsEmptyState(), model.results())
                   : plainQueryOutput(model.results());
  if (std::fputs(output.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "orvik query: could not write the rows\n");
    return 1;
  }
  return 0;
}

}  // namespace orvik
