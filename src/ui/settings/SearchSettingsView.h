#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "settings/SearchSettings.h"

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace orvik {

class FormSection;
class IconProvider;

// The Search tab: Orvik's switch for the desktop's search providers over a list of them, each
// with its icon, name, origin and switch. Rebuilt whenever the catalog changes, so providers
// appear and go while it is open. Main thread; the catalog outlives it.
class SearchSettingsView : public QWidget {
 public:
  // `icons` draws a GNOME app's icon from its desktop entry; null leaves theme icons only.
  SearchSettingsView(ProviderCatalog& catalog, Defaults& defaults, IconProvider* icons,
                     QWidget* parent = nullptr);

  QCheckBox* enabledSwitch() const { return enabled_; }
  // The provider rows' switches, in the order shown.
  QList<QCheckBox*> providerSwitches() const;

 private:
  void refresh();
  void rebuild(const std::vector<SearchSettings::Row>& rows);

  SearchSettings settings_;
  IconProvider* icons_;
  QCheckBox* enabled_;
  FormSection* list_;
  QWidget* rowsHolder_;
  QVBoxLayout* rows_;
  // What the rows were built for, and the parts that follow the switches.
  std::vector<SearchSettings::Row> shown_;
  std::vector<QCheckBox*> boxes_;
  std::vector<QLabel*> details_;
};

}  // namespace orvik
