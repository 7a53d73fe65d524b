/*
 * Ties the tray icon and its menu to the palette, the settings, the updater and the About dialog.
 * The menu is built first, then the current pending version is applied to it, and the tray icon is
 * made later, when the watcher reports a tray. Until then the drawn icon waits in a member, so an
 * update that arrives early still shows once the tray icon exists. Menu choices and a plain click
 * on the icon end in the same few show methods.
 */
#include "ui/TrayIcon.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QTimer>

#include "app/GlobalShortcut.h"
#include "app/Updater.h"
#include "linux/TrayHostWatcher.h"
#include "ui/AboutDialog.h"

namespace orvik {

TrayIcon::TrayIcon(std::function<void()> toggle, std::function<void()> openSettings,
                   Updater* updater, const Defaults& defaults, Log& log, Options options)
    : toggle_(std::move(toggle)),
      openSettings_(std::move(openSettings)),
      updater_(updater),
      defaults_(defaults),
      log_(log),
      options_(options) {
  // Must come before applyPendingVersion, which retitles the update item that makeMenu creates.
  menu_ = makeMenu();
  if (updater_) {
    applyPendingVersion(updater_->pendingVersion());
    // The updater outlives this object and holds the callback, so the callback checks a guarded
    // pointer rather than using a bare one.
    QPointer<TrayIcon> self(this);
    updater_->onPendingChange = [self](const std::optional<std::string>& version) {
      if (self) self->applyPendingVersion(version);
    };
  } else {
    applyPendingVersion(std::nullopt);
  }
  if (options_.watchForTray) {
    trayWatcher_ = new TrayHostWatcher(log_, QDBusConnection::sessionBus(),
                                       TrayHostWatcher::kDefaultGrace, this);
    // Watching the bus waits on Qt's D-Bus thread for a few milliseconds: the launcher's start
    // goes first, and the tray is looked for on the next turn of the event loop.
    QTimer::singleShot(0, trayWatcher_, [this] {
      // The kind of tray found makes no difference here; a repeated report is harmless because
      // createSystemTrayIcon returns early once the icon exists.
      trayWatcher_->start([this](TrayHostWatcher::Kind) { createSystemTrayIcon(); });
    });
  }
}

TrayIcon::~TrayIcon() {
  if (updater_) updater_->onPendingChange = nullptr;
  // The dialog is made without a parent, so nothing else deletes it along with this object; the
  // guarded pointer is null if it is already gone.
  if (about_) delete about_;
}

std::unique_ptr<QMenu> TrayIcon::makeMenu() {
  auto menu = std::make_unique<QMenu>();
  menu->setAccessibleName(QStringLiteral("Orvik"));

  showItem_ = menu->addAction(QStringLiteral("Show Orvik"), this, &TrayIcon::showPalette);
  // The keys shown here are only a label: the shortcut itself is grabbed elsewhere.
  showItem_->setShortcutContext(Qt::WidgetShortcut);
  // Relies on the item assigned just above; without it the call returns at once and the menu would
  // open with no keys shown.
  refreshShortcutText();

  QAction* settings =
      menu->addAction(QStringLiteral("Settings\u2026"), this, &TrayIcon::showSettings);
  settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  settings->setShortcutContext(Qt::WidgetShortcut);
  settings->setEnabled(static_cast<bool>(openSettings_));

  if (updater_) {
    updateItem_ = menu->addAction(QStringLiteral("Check for Updates\u2026"), this,
                                  [this] { updater_->controller().checkForUpdates(); });
  }
  menu->addSeparator();
  menu->addAction(QStringLiteral("About Orvik"), this, &TrayIcon::showAbout);
  QAction* quit = menu->addAction(QStringLiteral("Quit Orvik"), qApp, &QCoreApplication::quit);
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  quit->setShortcutContext(Qt::WidgetShortcut);
  return menu;
}

void TrayIcon::refreshShortcutText() {
  if (!showItem_) return;
  QString keys = QString::fromStdString(GlobalShortcut::togglePaletteKeys(defaults_));
  showItem_->setShortcut(QKeySequence::fromString(keys, QKeySequence::PortableText));
}

void TrayIcon::showPalette() {
  if (toggle_) toggle_();
}

void TrayIcon::showSettings() {
  if (openSettings_) openSettings_();
}

void TrayIcon::showAbout() {
  if (!about_) about_ = new AboutDialog();
  about_->present();
}

std::optional<TrayIconArt> TrayIcon::makeIcon(bool badged) const {
  return makeTrayIcon(badged, options_.ink);
}

void TrayIcon::applyPendingVersion(const std::optional<std::string>& version) {
  // Redrawn and kept even when there is no tray icon yet, because createSystemTrayIcon reads it
  // later. It is empty when the mark cannot be drawn, and the tray then gets a blank icon with a
  // plain tooltip.
  icon_ = makeIcon(version.has_value());
  if (systemTrayIcon_) {
    systemTrayIcon_->setIcon(icon_ ? icon_->icon : QIcon());
    // Tray hosts read the tooltip aloud; it is the only text of the icon they show.
    systemTrayIcon_->setToolTip(icon_ ? icon_->description : QStringLiteral("Orvik"));
  }
  if (updateItem_) {
    // Only the title changes, not the action: with version 1.4.0 it reads "Update to 1.4.0…", and
    // without one it goes back to the check wording.
    updateItem_->setText(
        version ? QStringLiteral("Update to %1\u2026").arg(QString::fromStdString(*version))
                : QStringLiteral("Check for Updates\u2026"));
  }
}

void TrayIcon::createSystemTrayIcon() {
  if (systemTrayIcon_) return;
  systemTrayIcon_ = new QSystemTrayIcon(this);
  // The tray icon does not take ownership of the menu; it stays with menu_.
  systemTrayIcon_->setContextMenu(menu_.get());
  systemTrayIcon_->setIcon(icon_ ? icon_->icon : QIcon());
  systemTrayIcon_->setToolTip(icon_ ? icon_->description : QStringLiteral("Orvik"));
  connect(systemTrayIcon_, &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            // A plain click shows the palette; the menu is on the other button.
            if (reason == QSystemTrayIcon::Trigger) showPalette();
          });
  systemTrayIcon_->show();
}

}  // namespace orvik
