/*
 * Answers a single query from the command line, along one of three paths. With providers asked for
 * and a session bus connected, it loads a palette, finds the provider files and waits for the
 * providers. Failing that, a text that could offer session rows first waits for the system to say
 * which session commands it allows; other texts go to the plain look-up. The two waiting paths run
 * a local event loop that an answer or a timer ends, then build the output from the palette's
 * model.
 */
#include "linux/QueryRunner.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

#include "app/QueryCommand.h"
#include "linux/DBusSearchProviders.h"
#include "linux/DBusSessionControl.h"
#include "linux/DesktopAppearance.h"
#include "linux/QtMainQueue.h"
#include "linux/SearchProviderWatch.h"
#include "linux/SettingsDefaults.h"
#include "palette/SessionCommandRows.h"
#include "stores/UserFolders.h"
#include "system/HeadlessDesktop.h"
#include "system/JournalLog.h"
#include "system/PaletteRoot.h"
#include "system/QueryAnswer.h"
#include "system/SystemClock.h"

namespace orvik {

namespace {

// Asks the system which session commands it allows and waits for its answer: it always comes,
// within the time the adapter allows each of its calls.
void waitForSessionCommands(PaletteRoot& palette, DBusSessionControl& control, MainQueue& queue,
                            Log& log) {
  SessionCommands& session = palette.sessionCommands({control, queue, log});
  // With an answer already in hand there is nothing to wait for, so no loop is started.
  if (session.known()) return;
  QEventLoop waiting;
  // The first answer is always a change, even one that allows nothing.
  session.setOnChange([&waiting] { waiting.quit(); });
  // Bounds the wait if no change is reported. The loop is the timer's context, so a timer still
  // pending when the function returns goes with it.
  QTimer::singleShot(DBusSessionControl::kAskTimeLimit * 2, &waiting, &QEventLoop::quit);
  waiting.exec();
  // The callback refers to the local loop, so it must be gone before the function returns; a later
  // change would otherwise reach a destroyed object.
  session.setOnChange({});
}

// The rows with the session commands the system allows.
std::string answerWithSessionCommands(const QueryRequest& request,
                                      const RuntimeEnvironment& environment, Defaults& defaults,
                                      AppearanceService& appearance, Log& log) {
  // Locals go in reverse order, so the clock, screens and queue declared ahead of the palette are
  // still there while it is destroyed.
  SystemClock clock;
  HeadlessScreens screens;
  QtMainQueue queue;
  PaletteRoot palette({environment, clock, defaults, screens, appearance, log});
  palette.load();
  DBusSessionControl control(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                             qEnvironmentVariable("XDG_SESSION_ID"), log);
  waitForSessionCommands(palette, control, queue, log);
  AppModel& model = palette.model();
  model.setExplaining(request.explain);
  model.setQuery(request.text);
  return queryOutput(request, model);
}

// The rows with the search providers' answers, waiting `kProviderWait` for them at most.
std::string answerWithProviders(const QueryRequest& request, const RuntimeEnvironment& environment,
                                Defaults& defaults, AppearanceService& appearance, Log& log) {
  SystemClock clock;
  HeadlessScreens screens;
  QtMainQueue queue;
  PaletteRoot palette({environment, clock, defaults, screens, appearance, log});
  palette.load();
  DBusSessionControl control(QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
                             qEnvironmentVariable("XDG_SESSION_ID"), log);
  if (couldOfferSessionRows(defaults, request.text))
    waitForSessionCommands(palette, control, queue, log);
  AppModel& model = palette.model();
  findSearchProvidersNow(palette.providerCatalog(),
                         {environment.desktopEnvironment(), environment.configHome}, model.apps(),
                         log);
  DBusSearchProviders providers;
  ProviderSearch search(model, palette.providerCatalog(), {providers, log});
  QEventLoop waiting;
  // The limit counts from here, so the time spent ranking the text below is part of it.
  QTimer::singleShot(kProviderWait, &waiting, &QEventLoop::quit);
  model.setExplaining(request.explain);
  model.setQuery(request.text);
  bool settled = false;
  // The search may report at once, before the loop runs, and quitting a loop that is not running
  // has no effect. The flag then skips the loop, which would otherwise last until the timer fires.
  search.whenSettled([&] {
    settled = true;
    waiting.quit();
  });
  if (!settled) waiting.exec();
  return queryOutput(request, model);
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
  // Without a session bus there is no way to reach the providers, so the request falls through to
  // the paths below and is answered without them.
  if (request.providers && QDBusConnection::sessionBus().isConnected())
    return answerWithProviders(request, environment, defaults, appearance, log);
  if (couldOfferSessionRows(defaults, request.text))
    return answerWithSessionCommands(request, environment, defaults, appearance, log);
  return answerQuery(request, environment, defaults, appearance, log);
}

}  // namespace orvik
