#include "ui/settings/AboutSettingsView.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "app/AboutInfo.h"
#include "settings/SettingsTexts.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/ValueLabel.h"

namespace orvik {
namespace {

ValueLabel* valueLabel(const QString& text, QWidget* parent) {
  auto* label = new ValueLabel(text, parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// A credit that opens its link. The link takes the palette's link colour, also after the
// window has given the tab a dark palette; a screen reader reads the credit's plain text.
class CreditLink : public ValueLabel {
 public:
  CreditLink(const QString& text, QString link, QWidget* parent)
      : ValueLabel(text, parent), link_(std::move(link)) {
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    showLink();
  }

 protected:
  // The label takes the keys as a whole, but only its link draws the focus: the link is
  // selected as the keys arrive, so Return opens it and the focus shows where it is.
  void focusInEvent(QFocusEvent* event) override {
    ValueLabel::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason && !hasSelectedText())
      focusNextPrevChild(event->reason() != Qt::BacktabFocusReason);
  }

  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::PaletteChange) showLink();
    ValueLabel::changeEvent(event);
  }

 private:
  void showLink() {
    setText(QStringLiteral("<a href=\"%1\" style=\"color: %2\">%3</a>")
                .arg(link_.toHtmlEscaped(), palette().color(QPalette::Link).name(),
                     value().toHtmlEscaped()));
  }

  QString link_;
};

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
    QString text = QString::fromStdString(credit.text);
    ValueLabel* line;
    if (credit.link) {
      line = new CreditLink(text, QString::fromStdString(*credit.link), this);
      connect(line, &QLabel::linkActivated, this,
              [&workspace](const QString& link) { workspace.openURL(link.toStdString()); });
    } else {
      line = new ValueLabel(text, this);
    }
    line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (credit.secondary) line->setForegroundRole(QPalette::PlaceholderText);
    credits->addRow(QString::fromStdString(credit.label), line);
  }
  page->addWidget(credits);
  page->addStretch(1);
}

}  // namespace orvik
