#include "system/PaletteRoot.h"

#include "palette/FallbackRows.h"
#include "palette/MissingRates.h"
#include "palette/SessionCommandRows.h"
#include "palette/WindowCommandRows.h"
#include "palette/WindowRows.h"
#include "stores/UserFolders.h"
#include "system/DesktopEntryScanner.h"
#include "system/ShellUsageSeeds.h"

namespace orvik {
namespace {

std::unique_ptr<UsageSeeds> desktopSeedsUnlessGiven(const PaletteInputs& inputs) {
  if (inputs.seeds) return nullptr;
  return std::make_unique<ShellUsageSeeds>(
      shellApplicationStateIn(inputs.environment.userFolders()));
}

}  // namespace

PaletteRoot::PaletteRoot(PaletteInputs inputs)
    : inputs_(std::move(inputs)),
      calculator_(inputs_.environment.locale),
      folders_(specialFolderTableFor(inputs_.environment.userFolders())),
      store_(supportFolderIn(inputs_.environment.userFolders()), inputs_.log),
      ownSeeds_(desktopSeedsUnlessGiven(inputs_)),
      providerCatalog_(inputs_.defaults),
      files_{inputs_.log, inputs_.clock, store_, inputs_.seeds ? *inputs_.seeds : *ownSeeds_,
             inputs_.appSource ? *inputs_.appSource
                               : desktopEntrySource(inputs_.environment.desktopEnvironment())},
      openWindows_(inputs_.defaults),
      model_(makeModel(
          [this] { return performingWindows_ && performingWindows_->supportsWindowCommands(); })) {
  // The windows are matched to the model's applications; a new list of windows changes what the
  // rows say and which rows there are, and the highlight stays where it was. Without a desktop
  // to list windows there is nothing to match, and a large index is not copied for it.
  model_->addObserver([this](ModelField field) {
    if (field == ModelField::apps && openWindows_.desktop()) openWindows_.setApps(model_->apps());
  });
  openWindows_.setOnChange([this] {
    model_->setRunningApps(openWindows_.runningApps());
    model_->refreshResults(true);
  });
}

PaletteRoot::~PaletteRoot() {
  performingWindows_ = nullptr;
  session_.reset();
  openWindows_.setOnChange({});
  if (performer_) performer_->setWindowSwitching(nullptr);
  windowSwitching_.reset();
  providerSearch_.reset();
  performer_.reset();
  refresher_.reset();
  model_.reset();
}

std::unique_ptr<AppModel> PaletteRoot::makeModel(std::function<bool()> windowsPerformable,
                                                 bool answering) {
  auto model = std::make_unique<AppModel>(
      AppModel::Services{inputs_.clock, inputs_.defaults, inputs_.screens, inputs_.appearance},
      [this](std::string_view text, const std::optional<CurrencyRates>& rates) {
        auto calculation = calculator_.calculate(text, rates, inputs_.defaults);
        // Every model of this root says the same about missing rates: the launcher's own and the
        // one answering `orvik query` for it.
        if (calculation && calculation->awaitsRates)
          calculation =
              missingRatesRow(refresher_ ? refresher_->ratesDownload() : RatesDownload::notTried);
        return calculation;
      },
      folders_);
  // Every kind of row beyond the applications, folders, quicklinks, the calculation and the
  // appearance switch is registered here, in the order the ranking asks for them.
  model->addRowSource(
      std::make_unique<WindowCommandRows>(inputs_.defaults, std::move(windowsPerformable)));
  model->addRowSource(std::make_unique<WindowRows>(openWindows_));
  model->addRowSource(std::make_unique<SessionCommandRows>(
      inputs_.defaults, [this, answering]() -> std::vector<SessionCommand> {
        if (!session_) return {};
        auto rows = session_->rows();
        if (answering) {
          for (auto& row : rows)
            row = SessionCommand{row.action, SessionCommand::Stage::ready, {}};
        }
        return rows;
      }));
  model->setFallbacks(std::make_unique<FallbackRows>(inputs_.defaults));
  return model;
}

void PaletteRoot::load() {
  loadPalette(*model_, files_);
}

PaletteRefresher& PaletteRoot::keepFresh(PaletteRefresher::Roles roles) {
  if (!refresher_) {
    refresher_ = std::make_unique<PaletteRefresher>(*model_, files_, roles);
    refresher_->start();
  }
  return *refresher_;
}

RowPerformer& PaletteRoot::performRows(RowPerformer::Roles roles) {
  if (!performer_) {
    performer_ = std::make_unique<RowPerformer>(*model_, files_, roles);
    performingWindows_ = &roles.windows;
    performer_->setWindowSwitching(windowSwitching_.get());
    performer_->setFetchRates([this] {
      if (!refresher_) return false;
      refresher_->fetchRatesNow();
      return true;
    });
  }
  return *performer_;
}

void PaletteRoot::followWindows(OpenWindows& desktop) {
  openWindows_.attach(desktop);
  openWindows_.setApps(model_->apps());
  if (!windowSwitching_)
    windowSwitching_ = std::make_unique<WindowSwitching>(openWindows_, inputs_.log);
  if (performer_) performer_->setWindowSwitching(windowSwitching_.get());
}

ProviderSearch& PaletteRoot::searchProviders(ProviderSearch::Roles roles) {
  if (!providerSearch_)
    providerSearch_ = std::make_unique<ProviderSearch>(*model_, providerCatalog_, roles);
  return *providerSearch_;
}

SessionCommands& PaletteRoot::sessionCommands(SessionCommands::Roles roles) {
  if (!session_) {
    session_ = std::make_unique<SessionCommands>(roles);
    session_->setOnChange([this] { refreshKeepingSessionRow(); });
    session_->refresh();
  }
  return *session_;
}

void PaletteRoot::refreshKeepingSessionRow() {
  const auto before = model_->selectedItem();
  model_->refreshResults(true);
  // A row that turns into its question or its answer is no longer equal to itself, and its new
  // title may sort it past a row of equal score: the highlight follows it by its id, so that a
  // second Return never lands on another row.
  if (!before || before->kind() != PaletteItem::Kind::session) return;
  const auto& rows = model_->results();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].id() != before->id()) continue;
    const auto delta = static_cast<std::int64_t>(i) - model_->selection();
    if (delta != 0) model_->moveSelection(delta);
    return;
  }
}

std::unique_ptr<AppModel> PaletteRoot::makeAnsweringModel() {
  // A terminal has no window of the user's to act on.
  return makeModel({}, true);
}

std::unique_ptr<AppModel> PaletteRoot::makeChoiceModel(AppModel::Services services,
                                                       std::vector<AppEntry> choices) {
  auto model = std::make_unique<AppModel>(services);
  model->setApps(std::move(choices));
  return model;
}

}  // namespace orvik
