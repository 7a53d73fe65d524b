#include "system/QueryAnswer.h"

#include "calculator/Calculator.h"
#include "palette/AppModel.h"
#include "palette/PaletteSession.h"
#include "stores/FolderTables.h"
#include "stores/JsonStore.h"
#include "stores/ShellUsageSeeds.h"
#include "stores/UserFolders.h"
#include "system/DesktopEntryScanner.h"
#include "system/HeadlessDesktop.h"
#include "system/OneShotDesktop.h"
#include "system/SystemClock.h"
#include "system/UnavailableWindowSystem.h"

namespace orvik {
std::string answerQuery(const QueryRequest& request, const RuntimeEnvironment& environment,
                        Defaults& defaults, AppearanceService& appearance, Log& log) {
  const UserFolders folders = environment.userFolders();
  SystemClock clock;
  HeadlessScreens screens;
  const Calculator calculator(environment.locale);
  AppModel model(
      {clock, defaults, screens, appearance},
      [&](std::string_view text, const std::optional<CurrencyRates>& rates) {
        return calculator.calculate(text, rates, defaults);
      },
      specialFolderTableFor(folders));

  DroppingMainQueue mainQueue;
  DroppingBackground background;
  ClosedWorkspace workspace;
  HeadlessClipboard clipboard(log);
  JsonStore store(supportFolderIn(folders), log);
  ShellUsageSeeds seeds(shellApplicationStateIn(folders));
  UnavailableWindowSystem windows(log);
  PaletteSession session(model, {clock, defaults, screens, appearance},
                         {.log = log,
                          .mainQueue = mainQueue,
                          .background = background,
                          .workspace = workspace,
                          .clipboard = clipboard,
                          .store = store,
                          .seeds = seeds,
                          .windows = windows,
                          .appSource = desktopEntrySource(environment.desktopEnvironment())});
  session.start();
  // A query from a terminal has no window of the user's to act on.
  model.setWindowCommandsSupported([] { return false; });
  model.setQuery(request.text);
  return request.json ? jsonQueryOutput(request.text, model.showsEmptyState(), model.results())
                      : plainQueryOutput(model.results());
}

}  // namespace orvik
