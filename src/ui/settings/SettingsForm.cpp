/*
 * Builds the parts that settings tabs are laid out from: the page column, framed sections, warning
 * labels and tinted icons. A section's rows go into a framed box in the order they are added,
 * while its header and footer sit outside the frame. Widgets passed in become children of that
 * frame and are deleted with it.
 */
#include "ui/settings/SettingsForm.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace orvik {
namespace {

// Taken off both sides of the page and again in the footer's width, so the two must agree: 580 - 2
// * 20 = 540 pixels.
constexpr int kPageMargin = 20;
constexpr int kBoxPadding = 12;
constexpr int kIconSize = 32;

// A label that flips its switch when clicked, as the switch's own text would.
class SwitchLabel : public QLabel {
 public:
  SwitchLabel(const QString& text, QCheckBox* box, QWidget* parent)
      : QLabel(text, parent), box_(box) {}

 protected:
  // Acts on release, and only inside the label, so a press can be taken back by dragging away.
  // `click()` does nothing on a disabled box and emits `clicked` as a real press would, which
  // `setChecked()` would not.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
      box_->click();
  }

 private:
  QCheckBox* box_;
};

// SourceIn takes the colour from the fill and the opacity from the picture, so with an opaque tint
// a half-transparent black pixel becomes a half-transparent tinted one. A picture without
// transparency would turn into a plain rectangle. `source` stays as it was, since painting
// detaches the copy.
QPixmap tinted(const QPixmap& source, const QColor& tint) {
  QPixmap out = source;
  QPainter p(&out);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(out.rect(), tint);
  return out;
}

}  // namespace

QString qs(std::string_view text) {
  // The length is passed because a `string_view` need not end in a null byte.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVBoxLayout* makeSettingsPage(QWidget* page) {
  page->setFixedWidth(kSettingsContentWidth);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
  column->setSpacing(18);
  return column;
}

FormSection::FormSection(const QString& header, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  if (!header.isEmpty()) {
    auto* title = new QLabel(header, this);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setAccessibleName(header);
    column->addWidget(title);
  }
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  // The fill uses the palette's Base role, so a window with its own palette colours its groups
  // too.
  frame->setAutoFillBackground(true);
  frame->setBackgroundRole(QPalette::Base);
  box_ = frame;
  rows_ = new QVBoxLayout(box_);
  rows_->setContentsMargins(kBoxPadding, kBoxPadding, kBoxPadding, kBoxPadding);
  rows_->setSpacing(10);
  column->addWidget(box_);
  footer_ = new QLabel(this);
  footer_->setWordWrap(true);
  footer_->setTextFormat(Qt::PlainText);
  // A wrapped label reports its height for the width it is given, so the window grows to fit.
  footer_->setFixedWidth(kSettingsContentWidth - 2 * kPageMargin);
  footer_->setForegroundRole(QPalette::PlaceholderText);
  QFont small = footer_->font();
  small.setPointSizeF(small.pointSizeF() * 0.9);
  footer_->setFont(small);
  footer_->hide();
  column->addWidget(footer_);
}

QHBoxLayout* FormSection::addRow(const QString& label, QWidget* control) {
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  auto* text = new QLabel(label, box_);
  text->setBuddy(control);
  row->addWidget(text);
  row->addStretch(1);
  row->addWidget(control);
  QString name = label;
  // The colon is only for the eye: "Engine:" is announced as "Engine".
  if (name.endsWith(':')) name.chop(1);
  control->setAccessibleName(name);
  // Joining `rows_` is what makes `control` a child of the frame; until then the row's layout has
  // no widget to give it as parent.
  rows_->addLayout(row);
  return row;
}

QCheckBox* FormSection::addSwitch(const QString& label) {
  auto* box = new QCheckBox(box_);
  box->setAccessibleName(label);
  auto* row = new QHBoxLayout;
  row->addWidget(new SwitchLabel(label, box, box_));
  row->addStretch(1);
  row->addWidget(box);
  rows_->addLayout(row);
  return box;
}

void FormSection::addWidget(QWidget* widget) {
  widget->setParent(box_);
  rows_->addWidget(widget);
}

// An empty text hides the label, so its height and the spacing above it go as well.
void FormSection::setFooter(std::string_view text) {
  footer_->setText(qs(text));
  footer_->setVisible(!text.empty());
}

WarningLabel::WarningLabel(const QString& text, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  auto* sign = new QLabel(this);
  int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
  sign->setPixmap(
      settingsIcon({"dialog-warning"}, ":/orvik/settings/warning.svg", QColor(0xE0, 0x9B, 0x00))
          .pixmap(size, size));
  sign->setAccessibleName("Warning");
  label_ = new QLabel(text, this);
  // Long warnings, such as the shortcut's advice, wrap within the form.
  label_->setWordWrap(true);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  row->addWidget(sign, 0, Qt::AlignTop);
  row->addWidget(label_, 1);
  setAccessibleName(text);
}

void WarningLabel::setText(const QString& text) {
  label_->setText(text);
  setAccessibleName(text);
}

// Both forms of one name are tried before the next name: for {"system-search", "edit-find"} the
// order is system-search-symbolic, system-search, edit-find-symbolic, edit-find. A full-colour
// icon of an earlier name therefore wins over a symbolic one of a later name, and is returned
// untinted.
QIcon settingsIcon(const QStringList& names, const QString& fallback, const QColor& tint) {
  for (const QString& name : names) {
    QIcon symbol = QIcon::fromTheme(name + "-symbolic");
    if (!symbol.isNull()) return QIcon(tinted(symbol.pixmap(kIconSize, kIconSize), tint));
    QIcon full = QIcon::fromTheme(name);
    if (!full.isNull()) return full;
  }
  QPixmap drawn(kIconSize, kIconSize);
  // A new pixmap has undefined content, and `tinted()` relies on the background being transparent.
  drawn.fill(Qt::transparent);
  {
    // The enclosing block ends this painter before `tinted()` copies the pixmap.
    QPainter p(&drawn);
    QSvgRenderer(fallback).render(&p, QRectF(0, 0, kIconSize, kIconSize));
  }
  return QIcon(tinted(drawn, tint));
}

}  // namespace orvik
