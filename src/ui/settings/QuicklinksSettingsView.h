#pragma once

#include <QWidget>
#include <map>
#include <memory>

#include "settings/QuicklinksEditor.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QScrollArea;

namespace orvik {

class FormSection;

// The Quicklinks tab: a table of alias, name and URL fields edited in place and saved as the user
// types, or, when the file cannot be read, an explanation with a way to look at it. Draws
// `QuicklinksEditor`. Main thread; owns the editor.
class QuicklinksSettingsView : public QWidget {
 public:
  QuicklinksSettingsView(JsonStore& store, MainQueue& queue, Workspace& workspace,
                         QWidget* parent = nullptr);
  ~QuicklinksSettingsView() override;

  QuicklinksEditor& editor() { return *editor_; }
  // The three fields of a row, in column order; null when the row has none.
  QLineEdit* field(QuicklinksEditor::RowId row, QuicklinksEditor::Field field) const;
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
  void showSelection();

  std::unique_ptr<QuicklinksEditor> editor_;
  FormSection* editorSection_;
  FormSection* errorSection_;
  QScrollArea* scroll_;
  QWidget* table_;
  QVBoxLayout* tableRows_;
  QToolButton* add_;
  QToolButton* remove_;
  std::map<QuicklinksEditor::RowId, std::unique_ptr<RowWidgets>> rows_;
};

}  // namespace orvik
