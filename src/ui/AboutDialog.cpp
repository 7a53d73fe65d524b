/*
 * Builds the whole About dialog in its constructor, as one column: icon, name, version, a label
 * for each credit line and a Close button. The two helpers make the text labels with the dialog as
 * parent, so Qt deletes them along with it. present() creates nothing and can be called repeatedly
 * on the same dialog.
 */
#include "ui/AboutDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AboutInfo.h"

namespace orvik {
namespace {

QLabel* centred(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignHCenter);
  label->setAccessibleName(label->text());
  return label;
}

// One credit line: a link in the link colour, or in the secondary text colour when it is one of
// the quieter lines.
QLabel* creditLabel(const CreditLine& line, QWidget* parent) {
  // Escaped because the label renders rich text: a `<` or `&` in a credit would otherwise be read
  // as markup. The accessible name below takes the unescaped text.
  QString text = QString::fromStdString(line.text).toHtmlEscaped();
  // Secondary text: the text colour a third of the way towards the background.
  QColor ink = parent->palette().color(QPalette::WindowText);
  QColor back = parent->palette().color(QPalette::Window);
  // Weighs the ink twice and the background once, in whole numbers: black (0) on white (255) gives
  // 255 / 3 = 85 per channel, or #555555.
  auto mix = [](int a, int b) { return (a * 2 + b) / 3; };
  QString colour = QColor(mix(ink.red(), back.red()), mix(ink.green(), back.green()),
                          mix(ink.blue(), back.blue()))
                       .name();
  QString style = line.secondary ? QStringLiteral(" style=\"color:%1\"").arg(colour) : QString();
  // The arg() call with several values fills the places in one pass, so a "%2" inside a link or
  // credit is not taken for a placeholder.
  QString html = line.link
                     ? QStringLiteral("<a href=\"%1\"%2>%3</a>")
                           .arg(QString::fromStdString(*line.link).toHtmlEscaped(), style, text)
                     : QStringLiteral("<span%1>%2</span>").arg(style, text);
  auto* label = new QLabel(html, parent);
  label->setTextFormat(Qt::RichText);
  label->setAlignment(Qt::AlignHCenter);
  label->setOpenExternalLinks(true);
  label->setTextInteractionFlags(Qt::TextBrowserInteraction);
  QFont small = label->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  label->setFont(small);
  label->setAccessibleName(QString::fromStdString(line.text));
  return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Orvik"));
  setAccessibleName(windowTitle());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(32, 24, 32, 16);
  layout->setSpacing(6);

  auto* icon = new QLabel(this);
  icon->setPixmap(QApplication::windowIcon().pixmap(QSize(64, 64)));
  icon->setAlignment(Qt::AlignHCenter);
  icon->setAccessibleName(QStringLiteral("Orvik icon"));
  layout->addWidget(icon);

  QLabel* name = centred(QStringLiteral("Orvik"), this);
  QFont large = name->font();
  large.setPointSizeF(large.pointSizeF() * 1.4);
  large.setBold(true);
  name->setFont(large);
  layout->addWidget(name);

  layout->addWidget(
      centred(QStringLiteral("Version %1").arg(QString::fromStdString(versionText())), this));
  layout->addSpacing(10);
  for (const CreditLine& line : makeCredits())
    layout->addWidget(creditLabel(line, this));
  layout->addSpacing(10);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
  // The Close button has the reject role, so a click on it arrives as rejected().
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  layout->addWidget(buttons);
  // Keeps the dialog at the size its contents ask for; the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutDialog::present() {
  show();
  raise();
  activateWindow();
}

}  // namespace orvik
