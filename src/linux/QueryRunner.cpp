#include "linux/QueryRunner.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "app/QueryCommand.h"
#include "linux/DBusSearchProviders.h"
#include "linux/DesktopAppearance.h"
#include "linux/SearchProviderWatch.h"
#include "linux/SettingsDefaults.h"
#include "stores/UserFolders.h"
#include "system/HeadlessDesktop.h"
#include "system/JournalLog.h"
#include "system/PaletteRoot.h"
#include "system/QueryAnswer.h"
#include "system/SystemClock.h"

namespace orvik {

namespace {

// The rows with the search providers' answers, waiting `kProviderWait` for them at most.
std::string answerWithProviders(const QueryRequest& request, const RuntimeEnvironment& environment,
                                Defaults& defaults, AppearanceService& appearance, Log& log) {
  SystemClock clock;
  HeadlessScreens screens;
  PaletteRoot palette({environment, clock, defaults, screens, appearance, log});
  palette.load();
  AppModel& model = palette.model();
  findSearchProvidersNow(palette.providerCatalog(),
                         {environment.desktopEnvironment(), environment.configHome}, model.apps(),
                         log);
  DBusSearchProviders providers;
  ProviderSearch search(model, palette.providerCatalog(), {providers, log});
  QEventLoop waiting;
  QTimer::singleShot(kProviderWait, &waiting, &QEventLoop::quit);
  model.setQuery(request.text);
  bool settled = false;
  search.whenSettled([&] {
    settled = true;
    waiting.quit();
  });
  if (!settled) waiting.exec();
  return queryOutput(request.text, request.json, model);
}

}  // namespace

std::string answerQueryWithDesktop(int argc, char** argv, const QueryRequest& request) {
  // The desktop's settings and color scheme, read through the desktop's own libraries.
  QCoreApplication application(argc, argv);
  const auto environment = RuntimeEnvironment::fromProcess();
  SettingsDefaults defaults(
      QString::fromStdString(settingsFileIn(environment.userFolders()).string()));
  DesktopAppearance appearance;
  JournalLog log(request.verbose);
  if (request.providers && QDBusConnection::sessionBus().isConnected())
    return answerWithProviders(request, environment, defaults, appearance, log);
  return answerQuery(request, environment, defaults, appearance, log);
}

}  // namespace orvik
