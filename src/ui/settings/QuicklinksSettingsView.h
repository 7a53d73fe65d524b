#pragma once

#include <QWidget>
#include <map>
#include <memory>

#include "settings/FallbackSettings.h"
#include "settings/QuicklinksEditor.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QScrollArea;

namespace orvik {

class FormSection;
class WarningLabel;

// The Quicklinks tab: a table of alias, name and URL fields and a fallback mark, edited in place
// and saved as the user types, or, when the file cannot be read, an explanation with a way to look
// at it; below it, the searches offered when nothing matches. Draws `QuicklinksEditor` and
// `FallbackSettings`. Main thread; owns both.
class QuicklinksSettingsView : public QWidget {
 public:
  QuicklinksSettingsView(JsonStore& store, MainQueue& queue, Workspace& workspace,
                         Defaults& defaults, QWidget* parent = nullptr);
  ~QuicklinksSettingsView() override;

  QuicklinksEditor& editor() { return *editor_; }
  // The three fields of a row, in column order; null when the row has none.
  QLineEdit* field(QuicklinksEditor::RowId row, QuicklinksEditor::Field field) const;
  // A row's fallback mark; null when the row has none.
  QCheckBox* fallbackBox(QuicklinksEditor::RowId row) const;
  QCheckBox* fallbacksSwitch() const { return fallbacksSwitch_; }
  QLineEdit* engineField() const { return engine_; }
  WarningLabel* engineWarning() const { return engineWarning_; }
  QWidget* table() const { return table_; }
  QToolButton* addButton() const { return add_; }
  QToolButton* removeButton() const { return remove_; }
  FormSection* errorSection() const { return errorSection_; }
  FormSection* editorSection() const { return editorSection_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct RowWidgets;
  void changed(QuicklinksEditor::Change change);
  void syncRows();
  // Whether keyboard focus is in one of the row's fields.
  bool holdsFocus(QuicklinksEditor::RowId row) const;
  void orderFocus();
  void showSelection();
  // The mark of a row follows its URL: it can be set only where the URL has a slot.
  void showFallback(QuicklinksEditor::RowId row);
  void showFallbackSettings();

  std::unique_ptr<QuicklinksEditor> editor_;
  FallbackSettings fallbackSettings_;
  FormSection* editorSection_;
  FormSection* errorSection_;
  QScrollArea* scroll_;
  QWidget* table_;
  QVBoxLayout* tableRows_;
  QToolButton* add_;
  QToolButton* remove_;
  QPushButton* reveal_;
  QPushButton* retry_;
  std::map<QuicklinksEditor::RowId, std::unique_ptr<RowWidgets>> rows_;
  FormSection* fallbacksSection_;
  QCheckBox* fallbacksSwitch_;
  QLineEdit* engine_;
  WarningLabel* engineWarning_;
};

}  // namespace orvik
