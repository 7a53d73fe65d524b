#pragma once

#include <QColor>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Defaults.h"
#include "platform/Log.h"
#include "ui/TrayIconArt.h"

namespace orvik {

class AboutDialog;
class TrayHostWatcher;
class Updater;

// Orvik's icon in the system tray and the menu it offers: show the palette, open the settings,
// check for updates, About, Quit. A pending update puts a dot on the icon and its version in
// the update item.
//
// Made once at launch and kept for the life of the process. The icon itself appears once the
// desktop's tray is there (see TrayHostWatcher); the menu exists from the start. Main thread;
// owns the icon, the menu and the About dialog; the updater and the settings it reads must
// outlive it.
class TrayIcon : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QColor ink = Qt::black;    // the icon's colour (see trayInk)
    bool watchForTray = true;  // false: never make a tray icon (tests of the menu alone)
  };

  // `openSettings` may be empty: the item is then disabled. `updater` is null in builds
  // without update checks: the menu then has no update item.
  TrayIcon(std::function<void()> toggle, std::function<void()> openSettings, Updater* updater,
           const Defaults& defaults, Log& log, Options options);
  ~TrayIcon() override;

  void showPalette();
  void showSettings();
  void showAbout();

  // Shows the pending update, if any: the icon's dot and the update item's title.
  void applyPendingVersion(const std::optional<std::string>& version);
  // The icon for the given state; nothing when the mark cannot be drawn.
  std::optional<TrayIconArt> makeIcon(bool badged) const;
  // Reads the summon shortcut again and shows it beside "Show Orvik"; call when it changes.
  void refreshShortcutText();

  QMenu& menu() { return *menu_; }
  QAction* updateItem() const { return updateItem_; }
  // Null until the desktop's tray is there.
  QSystemTrayIcon* systemTrayIcon() const { return systemTrayIcon_; }

 private:
  std::unique_ptr<QMenu> makeMenu();
  void createSystemTrayIcon();

  std::function<void()> toggle_;
  std::function<void()> openSettings_;
  Updater* updater_;
  const Defaults& defaults_;
  Log& log_;
  Options options_;
  std::unique_ptr<QMenu> menu_;
  QAction* showItem_ = nullptr;
  QAction* updateItem_ = nullptr;
  std::optional<TrayIconArt> icon_;
  QSystemTrayIcon* systemTrayIcon_ = nullptr;
  TrayHostWatcher* trayWatcher_ = nullptr;
  QPointer<AboutDialog> about_;
};

}  // namespace orvik
