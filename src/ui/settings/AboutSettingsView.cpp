#include "ui/settings/AboutSettingsView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/AboutInfo.h"
#include "settings/SettingsTexts.h"
#include "ui/settings/SettingsForm.h"

namespace orvik {
namespace {

QLabel* valueLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

}  // namespace

AboutSettingsView::AboutSettingsView(Workspace& workspace, QWidget* parent) : QWidget(parent) {
  QVBoxLayout* page = makeSettingsPage(this);
  auto* identity = new FormSection({}, this);
  identity->addRow(qs(SettingsTexts::kVersion),
                   valueLabel(QString::fromStdString(versionText()), this));
  identity->addRow(qs(SettingsTexts::kApplicationId), valueLabel(kApplicationId, this));
  page->addWidget(identity);

  auto* credits = new FormSection(qs(SettingsTexts::kCredits), this);
  for (const CreditLine& credit : makeCredits()) {
    QString text = QString::fromStdString(credit.text).toHtmlEscaped();
    auto* line = new QLabel(this);
    line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (credit.link) {
      line->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(QString::fromStdString(*credit.link).toHtmlEscaped(), text));
      line->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
      connect(line, &QLabel::linkActivated, this,
              [&workspace](const QString& link) { workspace.openURL(link.toStdString()); });
    } else {
      line->setText(text);
    }
    if (credit.secondary) line->setForegroundRole(QPalette::PlaceholderText);
    credits->addRow(QString::fromStdString(credit.label), line);
    line->setAccessibleName(QString::fromStdString(credit.text));
  }
  page->addWidget(credits);
  page->addStretch(1);
}

}  // namespace orvik
