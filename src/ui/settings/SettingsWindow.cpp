/*
 * Puts the settings pages behind a bar of tab buttons, in a window that shows one page at a time
 * and takes its size from it. Clicks and keys both end in `select()`, which keeps `selected_`, the
 * buttons, the visible page and the title in step; the keys go through `selectByKeyboard()`, which
 * then moves the focus into the page. The pages come from the caller but become children of the
 * window, so they are deleted with it on close.
 */
#include "ui/settings/SettingsWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "linux/X11Activation.h"
#include "ui/settings/SettingsForm.h"

namespace orvik {
namespace {

struct TabLook {
  QStringList themeIcons;
  const char* fallback;
};

TabLook look(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::general:
      return {{"preferences-system", "emblem-system"}, ":/orvik/settings/general.svg"};
    case SettingsTab::quicklinks:
      return {{"insert-link"}, ":/orvik/settings/quicklinks.svg"};
    case SettingsTab::search:
      return {{"system-search", "edit-find"}, ":/orvik/settings/search.svg"};
    case SettingsTab::insights:
      return {{"org.gnome.Usage", "utilities-system-monitor"}, ":/orvik/settings/insights.svg"};
    case SettingsTab::about:
      return {{"help-about"}, ":/orvik/settings/about.svg"};
  }
  // Reached only by a value without a case. With no default label, a compiler that warns about
  // switches can point out a tab that was added without a look.
  return {};
}

// The settings window is announced as a window, with its title as its name.
QAccessibleInterface* makeWindowAccessible(const QString&, QObject* object) {
  // Qt offers objects of every kind to the factory; null leaves the object to the other factories.
  if (auto* window = dynamic_cast<SettingsWindow*>(object))
    return new QAccessibleWidget(window, QAccessible::Window);
  return nullptr;
}

}  // namespace

// Base is lighter than Window, 0x36 against 0x2b, so the groups that `FormSection` fills with Base
// stand out from the page.
QPalette darkSettingsPalette() {
  QPalette p;
  const QColor window(0x2b, 0x2b, 0x2e), base(0x36, 0x36, 0x3a), text(0xee, 0xee, 0xf0);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(0x40, 0x40, 0x44));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
  p.setColor(QPalette::PlaceholderText, QColor(0xa8, 0xa8, 0xb0));
  p.setColor(QPalette::ToolTipBase, base);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x55));
  p.setColor(QPalette::Midlight, QColor(0x48, 0x48, 0x4c));
  p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x33));
  p.setColor(QPalette::Dark, QColor(0x1e, 0x1e, 0x20));
  p.setColor(QPalette::Shadow, Qt::black);
  // These come after the general entries, because `setColor()` without a group writes to all
  // groups and would overwrite them.
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x86));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x86));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x86));
  return p;
}

SettingsWindow::SettingsWindow(std::array<QWidget*, kAllSettingsTabs.size()> pages, bool dark)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      pages_(pages) {
  // The factory is registered for the whole process while windows come and go, so a local static
  // installs it on the first construction only.
  static const bool accessible = (QAccessible::installFactory(makeWindowAccessible), true);
  (void)accessible;
  // The window must be created with `new`, and pointers to it or its pages dangle once it has
  // closed.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("OrvikSettings");
  // Has to precede the reading of `tint` below, or the tab icons would be drawn in the desktop's
  // text colour instead of the dark palette's.
  if (dark) setPalette(darkSettingsPalette());

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(0);
  // Not resizable: the window always has the selected tab's size.
  column->setSizeConstraint(QLayout::SetFixedSize);

  auto* bar = new QHBoxLayout;
  bar->setSpacing(4);
  bar->addStretch(1);
  auto* group = new QButtonGroup(this);
  const QColor tint = palette().color(QPalette::WindowText);
  for (SettingsTab tab : kAllSettingsTabs) {
    auto* button = new QToolButton(this);
    TabLook tabLook = look(tab);
    button->setIcon(settingsIcon(tabLook.themeIcons, tabLook.fallback, tint));
    button->setIconSize(QSize(24, 24));
    button->setText(qs(title(tab)));
    button->setAccessibleName(qs(title(tab)));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setMinimumWidth(76);
    group->addButton(button);
    bar->addWidget(button);
    buttons_[static_cast<int>(tab)] = button;
    connect(button, &QToolButton::clicked, this, [this, tab] { select(tab); });
  }
  bar->addStretch(1);
  column->addLayout(bar);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  column->addSpacing(6);
  column->addWidget(line);
  for (QWidget* page : pages_) {
    page->setParent(this);
    // An explicit hide keeps the page from appearing along with the window; `select()` shows the
    // one that is wanted.
    page->hide();
    column->addWidget(page);
  }

  auto* close = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_W), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
  addTabKeys();
  // Comes last, as it needs the buttons and the adopted pages.
  select(SettingsTab::general);
}

void SettingsWindow::addTabKeys() {
  const int count = static_cast<int>(kAllSettingsTabs.size());
  auto step = [this, count](int by) {
    // The tab's enum value serves as its index, so `kAllSettingsTabs` must list the tabs in enum
    // order, starting at 0.
    const int at = static_cast<int>(selected_);
    // Adding `count` keeps the remainder from going negative. With five tabs, a step back from the
    // first gives (0 - 1 + 5) % 5 = 4, the last, and a step on from the last gives (4 + 1 + 5) % 5
    // = 0.
    selectByKeyboard(kAllSettingsTabs[(at + by + count) % count]);
  };
  auto* next = new QShortcut(this);
  next->setKeys({QKeySequence(Qt::ControlModifier | Qt::Key_Tab),
                 QKeySequence(Qt::ControlModifier | Qt::Key_PageDown)});
  // `step` is copied into the connection, since the local one ends with this method.
  connect(next, &QShortcut::activated, this, [step] { step(1); });
  // Shift turns Tab into Backtab before a shortcut sees it; both spellings are taken.
  auto* previous = new QShortcut(this);
  previous->setKeys({QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Backtab),
                     QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Tab),
                     QKeySequence(Qt::ControlModifier | Qt::Key_PageUp)});
  connect(previous, &QShortcut::activated, this, [step] { step(-1); });
  for (int i = 0; i < count; ++i) {
    // The digit keys have consecutive codes, so i = 0 gives Ctrl+1 for the first tab.
    auto* number = new QShortcut(QKeySequence(Qt::ControlModifier | (Qt::Key_1 + i)), this);
    connect(number, &QShortcut::activated, this,
            [this, tab = kAllSettingsTabs[i]] { selectByKeyboard(tab); });
  }
}

void SettingsWindow::selectByKeyboard(SettingsTab tab) {
  select(tab);
  // A tab that reloads as it comes on screen shows its new rows one turn of the event loop
  // later; the keys follow then.
  QTimer::singleShot(0, this, [this, tab] {
    // Another tab may have been chosen before the timer fires; the focus must not go into a page
    // that is hidden by then.
    if (selected_ == tab) focusFirstControl(tab);
  });
}

void SettingsWindow::focusFirstControl(SettingsTab tab) {
  // The keys go to the tab's first control, never to a hidden one left behind; on a tab with
  // nothing to press they wait on its button.
  QWidget* page = this->page(tab);
  // The focus chain is a ring through the whole window, so the walk ends on coming back to the
  // page, and widgets outside it are skipped. `isVisibleTo()` also works while the window itself
  // is not on screen yet.
  for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
    if (page->isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
        (w->focusPolicy() & Qt::TabFocus)) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
  tabButton(tab)->setFocus(Qt::TabFocusReason);
}

void SettingsWindow::select(SettingsTab tab) {
  selected_ = tab;
  for (SettingsTab each : kAllSettingsTabs) {
    bool on = each == tab;
    // Needed for tab changes that come from the keys, where no button was clicked. The group is
    // exclusive: it refuses to uncheck its current button and releases it once another is checked,
    // so the order of the loop does not matter.
    buttons_[static_cast<int>(each)]->setChecked(on);
    if (!on) page(each)->hide();
  }
  // Shown after the others are hidden, so the fixed-size layout need not make room for two pages
  // at once.
  page(tab)->show();
  setWindowTitle(qs(title(tab)));
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
  // Runs while the window and its pages still exist; the deletion on close follows only after this
  // event has been accepted.
  if (onClose_) onClose_();
  QWidget::closeEvent(event);
}

bool SettingsWindow::event(QEvent* event) {
  // The window manager honours an activation only once the window is mapped; the first expose
  // after each show is that moment.
  if (event->type() == QEvent::Show) activationPending_ = true;
  // Exposes can come many times while the window is up. The flag lets through only the first after
  // each show, so a later repaint does not pull the window to the front.
  if (event->type() == QEvent::Expose && activationPending_ && isVisible()) {
    activationPending_ = false;
    activateOnX11(*this);
  }
  return QWidget::event(event);
}

}  // namespace orvik
