#include "linux/LinuxRuntime.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>

#include "calculator/RatesFetcher.h"
#include "index/IconCache.h"
#include "linux/DBusSearchProviders.h"
#include "linux/DBusSessionControl.h"
#include "linux/DesktopAppearance.h"
#include "linux/GioWorkspace.h"
#include "linux/InotifyWatcher.h"
#include "linux/ProcessHttpClient.h"
#include "linux/QtBackground.h"
#include "linux/QtClipboard.h"
#include "linux/QtMainQueue.h"
#include "linux/QtScreens.h"
#include "linux/SearchProviderWatch.h"
#include "linux/SettingsDefaults.h"
#include "linux/ThemeIconProvider.h"
#include "linux/WaylandOpenWindows.h"
#include "linux/X11OpenWindows.h"
#include "linux/X11WindowSystem.h"
#include "palette/ProviderCatalog.h"
#include "system/HeadlessDesktop.h"
#include "system/JournalLog.h"
#include "system/SystemClock.h"
#include "system/UnavailableWindowSystem.h"

namespace orvik {
namespace {

bool graphicalApplication() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Windows are moved through the X server only in an X11 session: under Wayland an X client sees
// only the other X clients, so the window it takes for active may not be the one in use.
std::unique_ptr<WindowSystem> windowSystemFor(bool graphical, const RuntimeEnvironment& environment,
                                              Log& log) {
  if (graphical && QGuiApplication::platformName() == "xcb" && environment.waylandDisplay.empty()) {
    if (auto x11 = X11WindowSystem::connect(log)) return x11;
  }
  return std::make_unique<UnavailableWindowSystem>(log);
}

// Other applications' windows are listed through the X server only in an X11 session, for the
// same reason; a Wayland session's are listed through its compositor's own interface, whichever
// platform Qt runs on there (the X server of Xwayland sees only Xwayland's windows).
std::unique_ptr<OpenWindows> openWindowsFor(bool graphical, const RuntimeEnvironment& environment,
                                            MainQueue& queue, Log& log) {
  if (!graphical) return nullptr;
  if (!environment.waylandDisplay.empty())
    return connectWaylandOpenWindows(log, environment, static_cast<std::int64_t>(::getpid()));
  if (QGuiApplication::platformName() == "xcb") {
    if (auto x11 =
            X11OpenWindows::connect(queue, log, QGuiApplication::applicationName().toStdString()))
      return x11;
  }
  return nullptr;
}

}  // namespace

// Declaration order is teardown order reversed: each adapter outlives those that use it.
struct LinuxRuntime::Adapters {
  JournalLog log;
  SystemClock clock;
  QtMainQueue mainQueue;
  SettingsDefaults defaults;
  DesktopAppearance appearance;
  // Waits for running work when it goes, and that work may be switching the appearance.
  QtBackground background{mainQueue};
  GioWorkspace workspace{mainQueue};
  std::unique_ptr<Clipboard> clipboard;
  std::unique_ptr<Screens> screens;
  std::unique_ptr<WindowSystem> windows;
  std::unique_ptr<OpenWindows> openWindows;
  std::unique_ptr<InotifyWatchService> fileWatch;
  std::unique_ptr<ThemeIconProvider> iconProvider;
  std::unique_ptr<IconCache> icons;
  std::unique_ptr<ProcessHttpClient> http;
  std::unique_ptr<SearchProviders> searchProviders;
  std::unique_ptr<DBusSessionControl> sessionControl;

  Adapters(const Options& options, const UserFolders& folders, bool graphical,
           const RuntimeEnvironment& environment)
      : log(options.verboseLog),
        defaults(QString::fromStdString(settingsFileIn(folders).string())),
        windows(windowSystemFor(graphical, environment, log)),
        openWindows(openWindowsFor(graphical, environment, mainQueue, log)) {
    if (graphical) {
      clipboard = std::make_unique<QtClipboard>();
      screens = std::make_unique<QtScreens>();
      iconProvider = std::make_unique<ThemeIconProvider>();
      icons = std::make_unique<IconCache>(*iconProvider, mainQueue);
    } else {
      clipboard = std::make_unique<HeadlessClipboard>(log);
      screens = std::make_unique<HeadlessScreens>();
    }
    if (options.watchAppFolders) fileWatch = std::make_unique<InotifyWatchService>();
    if (options.downloadRates) http = std::make_unique<ProcessHttpClient>();
    // Nothing is called yet: each provider is started when a search first asks it.
    if (QDBusConnection::sessionBus().isConnected())
      searchProviders = std::make_unique<DBusSearchProviders>();
    // The system bus is named by DBUS_SYSTEM_BUS_ADDRESS where that is set.
    if (QDBusConnection::systemBus().isConnected() || QDBusConnection::sessionBus().isConnected())
      sessionControl = std::make_unique<DBusSessionControl>(
          QDBusConnection::systemBus(), QDBusConnection::sessionBus(),
          qEnvironmentVariable("XDG_SESSION_ID"), log);
  }
};

LinuxRuntime::LinuxRuntime(Options options, RuntimeEnvironment environment)
    : options_(options),
      environment_(std::move(environment)),
      folders_(environment_.userFolders()),
      graphical_(graphicalApplication()),
      adapters_(std::make_unique<Adapters>(options_, folders_, graphical_, environment_)) {
  Adapters& a = *adapters_;
  palette_ = std::make_unique<PaletteRoot>(
      PaletteInputs{environment_, a.clock, a.defaults, *a.screens, a.appearance, a.log});
  SessionCommands* session =
      a.sessionControl ? &palette_->sessionCommands({*a.sessionControl, a.mainQueue, a.log})
                       : nullptr;
  palette_->performRows({a.background, a.workspace, *a.clipboard, *a.windows, a.appearance,
                         a.searchProviders.get(), session});
  if (a.searchProviders) palette_->searchProviders({*a.searchProviders, a.log});
  if (a.openWindows) palette_->followWindows(*a.openWindows);
  if (a.http) {
    ratesFetcher_ =
        std::make_unique<RatesFetcher>(*a.http, a.defaults, a.clock, a.log,
                                       [&store = palette_->store()](const CurrencyRates& rates) {
                                         store.writeStore(rates, kRatesFile);
                                       });
  }
}

LinuxRuntime::~LinuxRuntime() {
  if (providerWatch_) palette_->model().removeObserver(appsObserver_);
  providerWatch_.reset();
  ratesFetcher_.reset();
  palette_.reset();
}

void LinuxRuntime::start() {
  palette_->load();
  Adapters& a = *adapters_;
  palette_->keepFresh({
      .mainQueue = a.mainQueue,
      .background = a.background,
      .fileWatch = a.fileWatch.get(),
      .icons = options_.warmIcons ? a.icons.get() : nullptr,
      .ratesFetcher = ratesFetcher_.get(),
  });
  if (providerWatch_) return;
  providerWatch_ = std::make_unique<SearchProviderWatch>(
      palette_->providerCatalog(),
      SearchProviderWatch::Places{environment_.desktopEnvironment(), environment_.configHome},
      SearchProviderWatch::Roles{a.mainQueue, a.background, a.fileWatch.get(), a.log});
  providerWatch_->setApps(model().apps());
  appsObserver_ = model().addObserver([this](ModelField field) {
    if (field == ModelField::apps) providerWatch_->setApps(model().apps());
  });
  // The providers are looked for on the main queue's next turn: nothing asks them before the
  // palette first shows, and reading their files and switches need not hold up the start.
  a.mainQueue.post([this] { providerWatch_->start(); });
}

Log& LinuxRuntime::log() {
  return adapters_->log;
}
Clock& LinuxRuntime::clock() {
  return adapters_->clock;
}
MainQueue& LinuxRuntime::mainQueue() {
  return adapters_->mainQueue;
}
Background& LinuxRuntime::background() {
  return adapters_->background;
}
Defaults& LinuxRuntime::defaults() {
  return adapters_->defaults;
}
JsonStore& LinuxRuntime::store() {
  return palette_->store();
}
Workspace& LinuxRuntime::workspace() {
  return adapters_->workspace;
}
Clipboard& LinuxRuntime::clipboard() {
  return *adapters_->clipboard;
}
Screens& LinuxRuntime::screens() {
  return *adapters_->screens;
}
AppearanceService& LinuxRuntime::appearance() {
  return adapters_->appearance;
}
WindowSystem& LinuxRuntime::windows() {
  return *adapters_->windows;
}
OpenWindows* LinuxRuntime::openWindows() {
  return adapters_->openWindows.get();
}
IconProvider* LinuxRuntime::iconProvider() {
  return adapters_->iconProvider.get();
}
IconCache* LinuxRuntime::icons() {
  return adapters_->icons.get();
}
RatesFetcher* LinuxRuntime::ratesFetcher() {
  return ratesFetcher_.get();
}

SearchProviders* LinuxRuntime::searchProviders() {
  return adapters_->searchProviders.get();
}

}  // namespace orvik
