#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/ShortcutAdvice.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/HotkeyService.h"
#include "platform/Log.h"
#include "platform/LoginItems.h"
#include "platform/MainQueue.h"
#include "platform/WindowSystem.h"
#include "platform/Workspace.h"
#include "settings/SettingsTab.h"
#include "stores/JsonStore.h"
#include "ui/settings/SettingsWindow.h"

namespace orvik {

class GeneralSettingsView;
class IconProvider;
class OpenWindows;
class ProviderCatalog;

// Owns the settings window: built the first time it is shown and thrown away when it closes, so
// each opening starts from freshly read tabs. One per process, created with the application;
// main thread. The services outlive it.
class SettingsWindowController : public QObject {
 public:
  // The setting the window's position is remembered under.
  static constexpr std::string_view kFrameKey = "OrvikSettings";

  struct Services {
    Defaults& defaults;
    JsonStore& store;
    MainQueue& queue;
    Log& log;
    const Clock& clock;
    WindowSystem& windows;
    Workspace& workspace;
    LoginItems& loginItems;
    HotkeyService& hotkey;
    // What the summon shortcut does.
    std::function<void()> togglePalette;
    // Whether the desktop is dark; the window follows it when built.
    std::function<bool()> isDark;
    // A check for updates the user asked for; the General tab offers it when set.
    std::function<void()> checkForUpdates;
    // The locale counts and dates are written in, e.g. "de_DE.UTF-8".
    std::string locale;
    // What the General tab says under the recorder about reaching the shortcut on this desktop,
    // read whenever the tab is built; without it nothing is said.
    std::function<ShortcutAdvice()> shortcutAdvice = {};
    // Moves the desktop's own binding aside so the shortcut can be Orvik's.
    std::function<void()> takeOverShortcut = {};
    // Opens the desktop's own shortcut settings.
    std::function<void()> openShortcutSettings = {};
    // The desktop's search providers the Search tab lists; without it the list is empty.
    ProviderCatalog* searchProviders = nullptr;
    // Draws the GNOME apps' icons in the Search tab.
    IconProvider* icons = nullptr;
    // Lists other applications' windows for the General tab's switch; null where nothing can.
    OpenWindows* openWindows = nullptr;
  };

  explicit SettingsWindowController(Services services, QObject* parent = nullptr);
  ~SettingsWindowController() override;

  // Builds the window if needed, selects `tab` and brings the window to the front.
  void show(SettingsTab tab = SettingsTab::general);
  // The window while it is open; null before the first `show` and after every close.
  SettingsWindow* window() const { return window_; }
  // Shows the shortcut's advice anew, as after the desktop answered; nothing while closed.
  void refreshShortcut();

 private:
  SettingsWindow* build();

  Services services_;
  QPointer<SettingsWindow> window_;
  QPointer<GeneralSettingsView> general_;
  // Stands in for the launcher's catalog when none was given.
  std::unique_ptr<ProviderCatalog> noProviders_;
};

}  // namespace orvik
