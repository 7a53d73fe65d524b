#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "calculator/Calculator.h"
#include "index/AppSource.h"
#include "palette/AppModel.h"
#include "palette/OpenWindowList.h"
#include "palette/PaletteFiles.h"
#include "palette/PaletteRefresher.h"
#include "palette/ProviderCatalog.h"
#include "palette/ProviderSearch.h"
#include "palette/RowPerformer.h"
#include "palette/SessionCommands.h"
#include "palette/WindowSwitching.h"
#include "platform/AppearanceService.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "platform/Screens.h"
#include "platform/WindowSystem.h"
#include "stores/FolderTables.h"
#include "stores/JsonStore.h"
#include "stores/UsageSeeds.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {

// What every program has at hand when it needs a palette. The references must outlive the root.
struct PaletteInputs {
  const RuntimeEnvironment& environment;
  Clock& clock;
  Defaults& defaults;
  Screens& screens;
  AppearanceService& appearance;
  Log& log;
  // Where the applications come from and what the desktop knows of their use: the desktop entries
  // and GNOME Shell's record of `environment` unless a test gives its own.
  std::optional<AppSource> appSource = std::nullopt;
  UsageSeeds* seeds = nullptr;
};

// The one place the palette is put together: the calculator, the special folders, the stores,
// the application index and the model they feed. A program that only answers (`orvik query`, a
// running launcher's answer to it) asks for a loaded model and nothing else; the launcher adds
// keeping it fresh and performing its rows. A new source of rows is registered here. Main thread.
class PaletteRoot {
 public:
  explicit PaletteRoot(PaletteInputs inputs);
  ~PaletteRoot();
  PaletteRoot(const PaletteRoot&) = delete;
  PaletteRoot& operator=(const PaletteRoot&) = delete;

  // Indexes the applications and loads every store into the model. Once.
  void load();

  AppModel& model() { return *model_; }
  JsonStore& store() { return store_; }
  const PaletteFiles& files() const { return files_; }
  const SpecialFolderTable& folders() const { return folders_; }

  // The launcher's parts, each made once and kept until the root goes. Until rows can be
  // performed the window commands are not offered: a terminal has no window of the user's to act
  // on, and afterwards only while the window system can perform them.
  PaletteRefresher& keepFresh(PaletteRefresher::Roles roles);
  RowPerformer& performRows(RowPerformer::Roles roles);
  PaletteRefresher* refresher() { return refresher_.get(); }
  RowPerformer* performer() { return performer_.get(); }

  // The desktop's search providers Orvik knows of, and their switches: empty until the
  // launcher's scan fills it.
  ProviderCatalog& providerCatalog() { return providerCatalog_; }
  // Asks the catalog's providers about each text of the palette's model. Once.
  ProviderSearch& searchProviders(ProviderSearch::Roles roles);
  ProviderSearch* providerSearch() { return providerSearch_.get(); }

  // Other applications' open windows: offered as rows and switched to from application rows once
  // a desktop that lists them is followed, and refreshed when the launcher asks. Empty until then.
  OpenWindowList& openWindows() { return openWindows_; }
  void followWindows(OpenWindows& desktop);
  // Locking, logging out, suspending and powering off: asked of `roles.control`, and offered from
  // the system's first answer on. Made once; the launcher asks it again at each summons.
  SessionCommands& sessionCommands(SessionCommands::Roles roles);
  SessionCommands* sessionCommandsIfMade() { return session_.get(); }

  // An empty model ranking as this one does, for answering a terminal from another model's data.
  // It must not outlive the root.
  std::unique_ptr<AppModel> makeAnsweringModel();

  // A palette whose rows are `choices` and nothing else: no calculation, folders, quicklinks or
  // commands, whatever the user configured (`orvik dmenu`).
  static std::unique_ptr<AppModel> makeChoiceModel(AppModel::Services services,
                                                   std::vector<AppEntry> choices);

 private:
  // A model with every source of rows registered; the window commands are offered while
  // `windowsPerformable` says they can be performed. A model that only answers shows the session
  // commands as they are, not where the palette's own Return left them.
  std::unique_ptr<AppModel> makeModel(std::function<bool()> windowsPerformable,
                                      bool answering = false);
  // The rows again after a session command changed, the highlight staying on its row.
  void refreshKeepingSessionRow();

  PaletteInputs inputs_;
  Calculator calculator_;
  SpecialFolderTable folders_;
  JsonStore store_;
  std::unique_ptr<UsageSeeds> ownSeeds_;
  ProviderCatalog providerCatalog_;
  PaletteFiles files_;
  // What performs the window commands, once something does.
  WindowSystem* performingWindows_ = nullptr;
  // Before the model: its rows read the list.
  OpenWindowList openWindows_;
  std::unique_ptr<AppModel> model_;
  // Declared after the model: they go first.
  std::unique_ptr<PaletteRefresher> refresher_;
  std::unique_ptr<RowPerformer> performer_;
  std::unique_ptr<ProviderSearch> providerSearch_;
  std::unique_ptr<SessionCommands> session_;
  std::unique_ptr<WindowSwitching> windowSwitching_;
};

}  // namespace orvik
