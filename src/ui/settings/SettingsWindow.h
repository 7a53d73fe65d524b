#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "settings/SettingsTab.h"

class QToolButton;

namespace orvik {

// The settings window: a row of tab buttons over the selected tab's content. Not resizable; its
// size follows the selected tab. Its title is always the selected tab's title. Main thread.
class SettingsWindow : public QWidget {
 public:
  // `pages` in tab order; the window takes them over.
  SettingsWindow(std::array<QWidget*, kAllSettingsTabs.size()> pages, bool dark);

  void select(SettingsTab tab);
  // Ctrl+Tab, Ctrl+Shift+Tab and Ctrl+1 to Ctrl+5: selects `tab` and moves the keys along.
  void selectByKeyboard(SettingsTab tab);
  SettingsTab selected() const { return selected_; }
  QWidget* page(SettingsTab tab) const { return pages_[static_cast<int>(tab)]; }
  QToolButton* tabButton(SettingsTab tab) const { return buttons_[static_cast<int>(tab)]; }

  // Runs as the window closes, before it is deleted.
  void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void addTabKeys();
  void focusFirstControl(SettingsTab tab);

  std::array<QWidget*, kAllSettingsTabs.size()> pages_;
  std::array<QToolButton*, kAllSettingsTabs.size()> buttons_{};
  SettingsTab selected_ = SettingsTab::general;
  std::function<void()> onClose_;
  bool activationPending_ = false;
};

// A palette for dark desktops, which Qt does not follow by itself here.
QPalette darkSettingsPalette();

}  // namespace orvik
