#include "ui/AppDelegate.h"

#include <QTimer>

#include "stores/Quicklinks.h"
#include "ui/CommandPanel.h"

namespace orvik {

AppDelegate::AppDelegate(LinuxRuntime::Options options)
    : runtime_(options),
      singleInstance_(processes_, runtime_.mainQueue(), runtime_.clock(), runtime_.log()),
      hotkey_(runtime_.log()),
      startup_(singleInstance_, hotkey_, runtime_.defaults(), runtime_.log()),
      toggleServer_([this] { toggle(); }, runtime_.log()),
      loginItems_(XdgAutostart::Places::from(runtime_.environment()),
                  XdgAutostart::Program::current(runtime_.environment().home),
                  runtime_.workspace()) {}

void AppDelegate::applicationDidFinishLaunching() {
  runtime_.start();

  AppModel& model = runtime_.model();
  PaletteController::Actions actions;
  actions.perform = [&model](const PaletteItem& item) { model.perform(item); };
  actions.nudgeSelection = [&model](std::int64_t delta) { model.nudgeSelection(delta); };
  actions.loadQuicklinks = [this] { return loadQuicklinks(runtime_.store()); };
  actions.refreshRatesIfStale = [&model] { model.refreshRatesIfStale(); };
  actions.isDark = [this] { return runtime_.appearance().isDark(); };
  actions.openSettings = [this] { showSettings(); };
  palette_ = std::make_unique<PaletteController>(model, std::move(actions), runtime_.screens(),
                                                 runtime_.log(), runtime_.icons());

  settings_ = std::make_unique<SettingsWindowController>(
      SettingsWindowController::Services{runtime_.defaults(),
                                         runtime_.store(),
                                         runtime_.mainQueue(),
                                         runtime_.log(),
                                         runtime_.clock(),
                                         runtime_.windows(),
                                         runtime_.workspace(),
                                         loginItems_,
                                         hotkey_,
                                         [this] { toggle(); },
                                         [this] { return runtime_.appearance().isDark(); },
                                         {},
                                         runtime_.environment().locale});
  // The answer goes back first; the window follows on the next turn of the event loop.
  toggleServer_.setSettingsHandler([this](SettingsTab tab) {
    QTimer::singleShot(0, settings_.get(), [this, tab] { showSettings(tab); });
  });

  // Only the copy that took over answers `orvik toggle`.
  startup_.run([this] { toggle(); }, [this] { toggleServer_.listen(); });
}

void AppDelegate::toggle() {
  if (palette_) palette_->toggle();
}

void AppDelegate::showSettings(SettingsTab tab) {
  if (settings_) settings_->show(tab);
}

}  // namespace orvik
