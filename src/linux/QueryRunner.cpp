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

std::string answerQueryWithDesktop(int argc, char** argv, const QueryRequest& request) {
  // The desktop's settings and color scheme, read through the desktop's own libraries.
  QCoreApplication application(argc, argv);
  const auto environment = RuntimeEnvironment::fromProcess();
  SettingsDefaults defaults(
      QString::fromStdString(settingsFileIn(environment.userFolders()).string()));
  DesktopAppearance appearance;
  JournalLog log(request.verbose);
  return answerQuery(request, environment, defaults, appearance, log);
}

}  // namespace orvik
