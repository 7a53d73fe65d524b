#include "ui/AppDelegate.h"

#include "stores/Quicklinks.h"
#include "ui/CommandPanel.h"

namespace orvik {

AppDelegate::AppDelegate(LinuxRuntime::Options options)
    : runtime_(options),
      singleInstance_(processes_, runtime_.mainQueue(), runtime_.clock(), runtime_.log()),
      hotkey_(runtime_.log()),
      startup_(singleInstance_, hotkey_, runtime_.defaults(), runtime_.log()),
      toggleServer_([this] { toggle(); }, runtime_.log()) {}

void AppDelegate::applicationDidFinishLaunching() {
  runtime_.start();

  AppModel& model = runtime_.model();
  PaletteSession& session = runtime_.session();
  PaletteController::Actions actions;
  actions.perform = [&session](const PaletteItem& item) { session.perform(item); };
  actions.nudgeSelection = [&session](std::int64_t delta) { session.nudgeSelection(delta); };
  actions.loadQuicklinks = [this] { return loadQuicklinks(runtime_.store()); };
  actions.refreshRatesIfStale = [&session] { session.refreshRatesIfStale(); };
  actions.isDark = [this] { return runtime_.appearance().isDark(); };
  palette_ = std::make_unique<PaletteController>(model, std::move(actions), runtime_.screens(),
                                                 runtime_.log(), runtime_.icons());

  // Only the copy that took over answers `orvik toggle`.
  startup_.run([this] { toggle(); }, [this] { toggleServer_.listen(); });
}

void AppDelegate::toggle() {
  if (palette_) palette_->toggle();
}

}  // namespace orvik
