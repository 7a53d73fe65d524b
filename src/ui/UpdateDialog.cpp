/*
 * Builds every widget once in the constructor, then turns the same window into one of three states
 * by setting texts and hiding or showing parts. The stored callback choose_ doubles as the state:
 * while it is set, an offer waits for its answer. Button clicks and closing the window meet in
 * answer(), which hides the window and hands the choice to that callback.
 */
#include "ui/UpdateDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace orvik {
namespace {

// The accessible name is copied once, so code that changes the text later must set the name again,
// as is done for ok_.
QPushButton* button(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setAccessibleName(text);
  return button;
}

}  // namespace

UpdateDialog::UpdateDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Orvik Updates"));
  setAccessibleName(windowTitle());

  auto* icon = new QLabel(this);
  icon->setPixmap(QApplication::windowIcon().pixmap(QSize(48, 48)));
  icon->setAlignment(Qt::AlignTop);
  icon->setAccessibleName(QStringLiteral("Orvik icon"));

  heading_ = new QLabel(this);
  QFont bold = heading_->font();
  bold.setBold(true);
  heading_->setFont(bold);
  heading_->setWordWrap(true);
  detail_ = new QLabel(this);
  detail_->setWordWrap(true);
  busy_ = new QProgressBar(this);
  // An equal minimum and maximum of 0 makes Qt draw a moving busy bar instead of a share done.
  busy_->setRange(0, 0);
  busy_->setTextVisible(false);
  busy_->setAccessibleName(QStringLiteral("Checking"));

  // Release notes come from the feed: links open only when clicked, and only web pages.
  notes_ = new QTextBrowser(this);
  // With this off the browser does not load a clicked link in place of the notes; anchorClicked
  // still arrives below.
  notes_->setOpenLinks(false);
  notes_->setAccessibleName(QStringLiteral("Release notes"));
  notes_->setMinimumSize(420, 180);
  connect(notes_, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
    // QUrl keeps schemes in lower case, so "HTTPS:" matches too. Links with another scheme, such
    // as file:, are ignored.
    if (url.scheme() == "https" || url.scheme() == "http") QDesktopServices::openUrl(url);
  });

  download_ = button(QStringLiteral("Download\u2026"), this);
  skip_ = button(QStringLiteral("Skip This Version"), this);
  later_ = button(QStringLiteral("Remind Me Later"), this);
  ok_ = button(QStringLiteral("OK"), this);
  connect(download_, &QPushButton::clicked, this, [this] { answer(UpdateChoice::download); });
  connect(skip_, &QPushButton::clicked, this, [this] { answer(UpdateChoice::skip); });
  connect(later_, &QPushButton::clicked, this, [this] { answer(UpdateChoice::later); });
  connect(ok_, &QPushButton::clicked, this, &UpdateDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(skip_);
  buttons->addStretch();
  buttons->addWidget(later_);
  buttons->addWidget(download_);
  buttons->addWidget(ok_);

  auto* text = new QVBoxLayout;
  text->addWidget(heading_);
  text->addWidget(detail_);
  text->addWidget(busy_);
  text->addWidget(notes_);
  text->addLayout(buttons);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 16);
  layout->setSpacing(16);
  layout->addWidget(icon);
  layout->addLayout(text, 1);
  // The window follows its size hint, so it shrinks and grows as the states hide and show widgets,
  // and the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void UpdateDialog::showChecking() {
  if (choose_) {  // a release is on show: keep it until the user answers
    present();
    return;
  }
  heading_->setText(QStringLiteral("Checking for updates\u2026"));
  heading_->setAccessibleName(heading_->text());
  detail_->hide();
  busy_->show();
  notes_->hide();
  for (QPushButton* b : {download_, skip_, later_})
    b->hide();
  ok_->setText(QStringLiteral("Cancel"));
  ok_->setAccessibleName(ok_->text());
  ok_->show();
  present();
}

void UpdateDialog::showMessage(const std::string& message) {
  heading_->setText(QString::fromStdString(message));
  heading_->setAccessibleName(heading_->text());
  detail_->hide();
  busy_->hide();
  notes_->hide();
  for (QPushButton* b : {download_, skip_, later_})
    b->hide();
  ok_->setText(QStringLiteral("OK"));
  ok_->setAccessibleName(ok_->text());
  ok_->show();
  ok_->setDefault(true);
  present();
}

void UpdateDialog::showUpdate(const UpdateOffer& offer, std::function<void(UpdateChoice)> choose) {
  // This must come before choose_ is replaced, or the older callback would be dropped without ever
  // getting an answer.
  if (choose_) answer(UpdateChoice::later);  // an older offer still open is put off
  choose_ = std::move(choose);
  heading_->setText(QString::fromStdString(offer.heading));
  heading_->setAccessibleName(heading_->text());
  detail_->setText(QString::fromStdString(offer.detail));
  detail_->setAccessibleName(detail_->text());
  detail_->show();
  busy_->hide();
  notes_->setMarkdown(QString::fromStdString(offer.notes));
  notes_->show();
  ok_->hide();
  for (QPushButton* b : {download_, skip_, later_})
    b->show();
  download_->setDefault(true);
  present();
}

void UpdateDialog::reject() {
  // The answer goes out first and empties choose_; with no offer open this is a plain close.
  if (choose_) answer(UpdateChoice::later);
  QDialog::reject();
}

void UpdateDialog::present() {
  show();
  raise();
  activateWindow();
}

// The callback is moved out and choose_ cleared before the call. A second answer then finds
// nothing to call, and a callback that shows another offer can set choose_ without it being wiped
// afterwards.
void UpdateDialog::answer(UpdateChoice choice) {
  auto choose = std::move(choose_);
  choose_ = nullptr;
  hide();
  if (choose) choose(choice);
}

}  // namespace orvik
