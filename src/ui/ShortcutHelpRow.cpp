/*
 * Lays out a warning, two action buttons and a read-only line beside its copy button, then fills
 * and hides them all from one advice value. Each setAdvice call overwrites every text and
 * visibility, so nothing of the previous advice stays on screen. Clicks on the two action buttons
 * go to callbacks the owner supplies, while copying is handled here.
 */
#include "ui/ShortcutHelpRow.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/settings/SettingsForm.h"

namespace orvik {

ShortcutHelpRow::ShortcutHelpRow(QWidget* parent)
    : QWidget(parent),
      warning_(new WarningLabel({}, this)),
      takeOver_(new QPushButton(this)),
      configLine_(new QLineEdit(this)),
      copy_(new QPushButton(this)),
      openSettings_(new QPushButton(this)) {
  configLine_->setReadOnly(true);
  configLine_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  configLine_->setAccessibleName(QStringLiteral("Configuration line"));

  auto* lineRow = new QHBoxLayout;
  lineRow->setContentsMargins(0, 0, 0, 0);
  lineRow->addWidget(configLine_, 1);
  lineRow->addWidget(copy_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(warning_);
  layout->addWidget(takeOver_, 0, Qt::AlignLeft);
  layout->addWidget(openSettings_, 0, Qt::AlignLeft);
  layout->addLayout(lineRow);

  connect(takeOver_, &QPushButton::clicked, this, [this] {
    // The callback is looked up at click time, so it may be set or replaced after construction;
    // while it is empty a click does nothing.
    if (onTakeOver_) onTakeOver_();
  });
  connect(openSettings_, &QPushButton::clicked, this, [this] {
    if (onOpenSettings_) onOpenSettings_();
  });
  connect(copy_, &QPushButton::clicked, this,
          [this] { QGuiApplication::clipboard()->setText(configLine_->text()); });
  // The buttons are created without text and only setAdvice fills them, so default advice puts
  // every part in a defined state from the start.
  setAdvice({});
}

void ShortcutHelpRow::setAdvice(const ShortcutAdvice& advice) {
  warning_->setText(QString::fromStdString(advice.warning));
  warning_->setVisible(!advice.warning.empty());
  takeOver_->setText(QString::fromStdString(advice.takeOverAction));
  takeOver_->setAccessibleName(takeOver_->text());
  takeOver_->setVisible(!advice.takeOverAction.empty());
  configLine_->setText(QString::fromStdString(advice.configLine));
  configLine_->setVisible(!advice.configLine.empty());
  openSettings_->setText(QString::fromStdString(advice.openSettingsAction));
  openSettings_->setAccessibleName(openSettings_->text());
  openSettings_->setVisible(!advice.openSettingsAction.empty());
  copy_->setText(QString::fromStdString(advice.copyAction));
  copy_->setAccessibleName(copy_->text());
  // Needs both the line and a label: a label without a line would leave nothing to copy.
  copy_->setVisible(!advice.configLine.empty() && !advice.copyAction.empty());
  // The warning or the line keeps the row open; a button's text alone does not.
  setVisible(!advice.warning.empty() || !advice.configLine.empty());
}

}  // namespace orvik
