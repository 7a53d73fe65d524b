#include "ui/AppDelegate.h"

#include <unistd.h>

#include <QTimer>
#include <cstdio>

#include "app/GlobalShortcut.h"
#include "platform/WindowSystem.h"
#include "stores/Quicklinks.h"
#include "ui/CommandPanel.h"

namespace orvik {

AppDelegate::AppDelegate(LinuxRuntime::Options options)
    : runtime_(options),
      singleInstance_(processes_, runtime_.mainQueue(), runtime_.clock(), runtime_.log()),
      hotkey_(runtime_.log()),
      startup_(singleInstance_, hotkey_, runtime_.defaults(), runtime_.log()),
      toggleServer_([this](const std::string& activationToken) { toggle(activationToken); },
                    runtime_.log()),
      queryService_(runtime_),
      shortcutNotice_(runtime_.defaults(), runtime_.log(),
                      [this] { showSettings(SettingsTab::general); }),
      loginItems_(XdgAutostart::Places::from(runtime_.environment()),
                  XdgAutostart::Program::current(runtime_.environment().home),
                  runtime_.workspace()),
      verboseLog_(options.verboseLog) {
  toggleServer_.setQueryHandler([this](std::string_view line, ToggleServer::QueryReply reply) {
    if (auto request = decodeRequest(line)) {
      queryService_.answer(*request, std::move(reply));
    } else {
      reply("error malformed query\n");
    }
  });
}

void AppDelegate::start() {
  runtime_.start();

  AppModel& model = runtime_.model();
  RowPerformer& performer = runtime_.performer();
  PaletteRefresher& refresher = *runtime_.refresher();
  PaletteController::Actions actions;
  actions.perform = [&performer](const PaletteItem& item) { performer.perform(item); };
  actions.performNewCopy = [&performer](const PaletteItem& item) { performer.perform(item, true); };
  actions.nudgeSelection = [&performer](std::int64_t delta) { performer.nudgeSelection(delta); };
  actions.loadQuicklinks = [this] { return loadQuicklinks(runtime_.store()); };
  actions.refreshRatesIfStale = [&refresher] { refresher.refreshRatesIfStale(); };
  actions.isDark = [this] { return runtime_.appearance().isDark(); };
  actions.openSettings = [this] { showSettings(); };
  actions.hidden = [this] {
    if (auto* search = runtime_.palette().providerSearch()) search->stop();
    if (auto* session = runtime_.palette().sessionCommandsIfMade()) session->cancelConfirmation();
  };
  actions.cancelConfirmation = [this] {
    auto* session = runtime_.palette().sessionCommandsIfMade();
    return session && session->cancelConfirmation();
  };
  // The palette takes the focus: the window commands act on the window that had it before.
  // Other windows are listed afresh at each summon; their rows follow when the list comes.
  actions.summoning = [this] {
    runtime_.windows().rememberTargetWindow();
    runtime_.palette().openWindows().refresh();
    if (auto* session = runtime_.palette().sessionCommandsIfMade()) session->refresh();
  };
  palette_ = std::make_unique<PaletteController>(model, std::move(actions), runtime_.screens(),
                                                 runtime_.log(), runtime_.icons());
  if (auto* session = runtime_.palette().sessionCommandsIfMade())
    session->setOnPerformed([this] { palette_->hide(); });

  if (updateChecksBuilt()) updates_ = std::make_unique<AppUpdates>(runtime_);
  TrayIcon::Options tray{
      .ink = trayInk(runtime_.appearance().isDark(), runtime_.environment().currentDesktop)};
  trayIcon_ = std::make_unique<TrayIcon>([this] { toggle(); }, [this] { showSettings(); },
                                         updates_ ? &updates_->updater() : nullptr,
                                         runtime_.defaults(), runtime_.log(), tray);

  settings_ = std::make_unique<SettingsWindowController>(SettingsWindowController::Services{
      runtime_.defaults(), runtime_.store(), runtime_.mainQueue(), runtime_.log(), runtime_.clock(),
      runtime_.windows(), runtime_.workspace(), loginItems_, hotkey_, [this] { toggle(); },
      [this] { return runtime_.appearance().isDark(); },
      updates_
          ? std::function<void()>([this] { updates_->updater().controller().checkForUpdates(); })
          : std::function<void()>(),
      runtime_.environment().locale,
      [this] {
        return adviseShortcut(hotkey_.shownStatus(), hotkey_.desktop(), hotkey_.toggleCommand());
      },
      [this] {
        // Keys taken over are the user's choice, kept like a recording.
        if (auto keys = hotkey_.takeOver())
          runtime_.defaults().setString(GlobalShortcut::kName, *keys);
      },
      [this] { hotkey_.openShortcutSettings(); }, &runtime_.searchProviderCatalog(),
      runtime_.iconProvider(), runtime_.openWindows()});
  // The answer goes back first; the window follows on the next turn of the event loop.
  toggleServer_.setSettingsHandler([this](SettingsTab tab) {
    QTimer::singleShot(0, settings_.get(), [this, tab] { showSettings(tab); });
  });

  // Started from a terminal, Orvik says how to reach it once the desktop has answered; started by
  // the session (autostart, D-Bus activation) it has no one to tell.
  if (::isatty(STDOUT_FILENO)) {
    welcome_ = std::make_unique<TerminalWelcomeMoment>(runtime_.mainQueue(), [this] {
      const std::string text = terminalWelcome(
          {hotkey_.status(), hotkey_.desktop(), DesktopHotkey::currentProgram(), verboseLog_});
      std::fputs(text.c_str(), stdout);
      std::fflush(stdout);
    });
  }

  // A GNOME user who has no working shortcut yet hears of it once, with a way to choose one.
  hotkey_.setOnStatusChange([this](const ShortcutStatus& status) {
    if (welcome_) welcome_->shortcutChanged(status);
    bool unusable = status.state == ShortcutState::needsChoice ||
                    status.state == ShortcutState::taken || status.state == ShortcutState::refused;
    if (hotkey_.desktop() == DesktopKind::gnome && unusable) shortcutNotice_.showOnce();
    if (trayIcon_) trayIcon_->refreshShortcutText();
    if (settings_) settings_->refreshShortcut();
  });

  // Only the copy that took over answers `orvik toggle`.
  startup_.run([this] { toggle(hotkey_.activationToken()); }, [this] { toggleServer_.listen(); },
               [this] {
                 if (welcome_) welcome_->shortcutAsked(hotkey_.status());
               });
  // Queued behind the start-up's own work, so a summon that comes first finds it done.
  QTimer::singleShot(0, palette_.get(), [this] { palette_->prepareWindow(); });
}

void AppDelegate::toggle(const std::string& activationToken) {
  if (palette_) palette_->toggle(activationToken);
}

void AppDelegate::showSettings(SettingsTab tab) {
  if (settings_) settings_->show(tab);
}

}  // namespace orvik
