#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string_view>

class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;

namespace orvik {

// The pieces every settings tab is built from: a page of a fixed width, sections with an optional
// header, a framed group of rows and a wrapped footer. Main thread; Qt parents own everything.

// The width of every tab's content; the window is never narrower.
inline constexpr int kSettingsContentWidth = 580;

QString qs(std::string_view text);

// A column of sections, `kSettingsContentWidth` wide.
QVBoxLayout* makeSettingsPage(QWidget* page);

class FormSection : public QWidget {
 public:
  explicit FormSection(const QString& header = {}, QWidget* parent = nullptr);

  // A row with `label` on the left and `control` at the right edge; the label names the control
  // for assistive technology too.
  QHBoxLayout* addRow(const QString& label, QWidget* control);
  // A switch: the label on the left, the box at the right edge. Clicking the label flips it.
  QCheckBox* addSwitch(const QString& label);
  // Any widget as a row of its own.
  void addWidget(QWidget* widget);
  void setFooter(std::string_view text);
  QLabel* footer() const { return footer_; }
  QVBoxLayout* rows() const { return rows_; }

 private:
  QWidget* box_;
  QVBoxLayout* rows_;
  QLabel* footer_;
};

// A warning sign with its text, for rows that say something needs doing.
class WarningLabel : public QWidget {
 public:
  explicit WarningLabel(const QString& text, QWidget* parent = nullptr);
  void setText(const QString& text);
  QString text() const { return label_->text(); }

 private:
  QLabel* label_;
};

// A theme icon in its one-colour form tinted to `tint`, else the full-colour one, else Orvik's
// own drawing from `fallback` (a resource path).
QIcon settingsIcon(const QStringList& names, const QString& fallback, const QColor& tint);

}  // namespace orvik
