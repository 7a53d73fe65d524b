/*
 * Builds the settings window on demand from the services and remembers its position from one
 * opening to the next. Showing creates a window only when none exists, then selects the tab and
 * brings the window forward. The window and its General tab are held through QPointers, which turn
 * null once those objects are deleted, so closing leads to a fresh build next time and a shortcut
 * refresh then does nothing. The position is written by the close callback and read back by the
 * next build.
 */
#include "ui/settings/SettingsWindowController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "palette/ProviderCatalog.h"
#include "ui/settings/AboutSettingsView.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/InsightsSettingsView.h"
#include "ui/settings/QuicklinksSettingsView.h"
#include "ui/settings/SearchSettingsView.h"
#include "ui/settings/SettingsWindow.h"

namespace orvik {

SettingsWindowController::SettingsWindowController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

SettingsWindowController::~SettingsWindowController() {
  // The window's tabs read the catalog, so the window goes first.
  delete window_.data();
}

SettingsWindow* SettingsWindowController::build() {
  auto* general = new GeneralSettingsView(
      {services_.defaults, services_.loginItems, services_.windows, services_.store, services_.log,
       services_.openWindows},
      {services_.defaults, services_.hotkey, services_.togglePalette}, services_.checkForUpdates,
      {services_.shortcutAdvice, services_.takeOverShortcut, services_.openShortcutSettings});
  general_ = general;
  auto* quicklinks = new QuicklinksSettingsView(services_.store, services_.queue,
                                                services_.workspace, services_.defaults);
  // Made at most once and kept for later builds. As a member it outlives the Search tab that
  // refers to it.
  if (!services_.searchProviders && !noProviders_)
    noProviders_ = std::make_unique<ProviderCatalog>(services_.defaults);
  ProviderCatalog& catalog = services_.searchProviders ? *services_.searchProviders : *noProviders_;
  auto* search = new SearchSettingsView(catalog, services_.defaults, services_.icons);
  auto* insights = new InsightsSettingsView(services_.store, services_.clock, services_.locale);
  auto* about = new AboutSettingsView(services_.workspace);
  bool dark = services_.isDark && services_.isDark();
  // The pages must stand in the order of the SettingsTab values, because the window uses those
  // values as indexes.
  auto* window = new SettingsWindow({general, quicklinks, search, insights, about}, dark);

  window->adjustSize();
  auto saved = services_.defaults.stringValue(kFrameKey);
  // The geometry is binary, so it is stored as Base64 text. With nothing stored, or bytes that Qt
  // rejects, the window is centred instead.
  if (!saved ||
      !window->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*saved)))) {
    // Null when the pointer is on no screen.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
      QRect area = screen->availableGeometry();
      QSize size = window->sizeHint();
      // Half the size is taken off the centre: a 600x400 hint around (960, 540) puts the corner at
      // (660, 340).
      window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
  }
  // The window itself holds this callback, so the captured pointer is still valid when it runs.
  window->setOnClose([this, window] {
    services_.defaults.setString(kFrameKey, window->saveGeometry().toBase64().toStdString());
  });
  return window;
}

void SettingsWindowController::refreshShortcut() {
  if (general_) general_->refreshShortcut();
}

void SettingsWindowController::show(SettingsTab tab) {
  if (!window_) window_ = build();
  window_->select(tab);
  // show() alone would leave a minimized window minimized.
  if (window_->isMinimized()) window_->showNormal();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

}  // namespace orvik
