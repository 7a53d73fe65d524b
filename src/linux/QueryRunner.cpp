#include "linux/QueryRunner.h"

#include <QCoreApplication>
#include <cstdio>

#include "app/QueryCommand.h"
#include "linux/DesktopAppearance.h"
#include "linux/SettingsDefaults.h"
#include "stores/UserFolders.h"
#include "system/JournalLog.h"
#include "system/QueryAnswer.h"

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

  // The desktop's settings and color scheme, read through the desktop's own libraries.
  QCoreApplication application(argc, argv);
  const auto environment = RuntimeEnvironment::fromProcess();
  SettingsDefaults defaults(
      QString::fromStdString(settingsFileIn(environment.userFolders()).string()));
  DesktopAppearance appearance;
  JournalLog log(request.verbose);
  const std::string output = answerQuery(request, environment, defaults, appearance, log);
  if (std::fputs(output.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "orvik query: could not write the rows\n");
    return 1;
  }
  return 0;
}

}  // namespace orvik
