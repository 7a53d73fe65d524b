#include "ui/PaletteController.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "app/PanelGeometry.h"
#include "linux/QtScreens.h"
#include "ui/CommandPanel.h"
#include "ui/PaletteView.h"
#include "ui/WindowActivation.h"

namespace orvik {
namespace {

bool isModifierKey(int key) {
  return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
         key == Qt::Key_Meta || key == Qt::Key_AltGr || key == Qt::Key_Super_L ||
         key == Qt::Key_Super_R;
}

bool returnsPlainly(const QKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                          Qt::AltModifier | Qt::MetaModifier);
  return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && mods == Qt::NoModifier;
}

}  // namespace

PaletteController::PaletteController(AppModel& model, Actions actions, Screens& screens, Log& log,
                                     IconCache* icons)
    : model_(model),
      actions_(std::move(actions)),
      screens_(screens),
      log_(log),
      panel_(std::make_unique<CommandPanel>()) {
  view_ = new PaletteView(
      model_, [this](const PaletteItem& item) { activate(item); }, icons, panel_.get());
  auto* layout = new QVBoxLayout(panel_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  // The height follows the rows; the content never pushes the panel to another size.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(view_);
  panel_->setFill(view_->paletteStyle().background, view_->paletteStyle().border);
  panel_->setOnKeyChange([this](bool key) {
    if (key) {
      log_.debug(LogCategory::palette, "Panel became key");
      if (!keySince_.isValid()) keySince_.start();
      return;
    }
    // A window manager still settling the close of another window (the settings, say) may move
    // the keyboard on just after the palette got it. Before the user has typed, and only once
    // per summons, the palette asks for it again instead of going away.
    if (panel_->isVisible() && !askedAgain_ && keySince_.isValid() &&
        keySince_.elapsed() < kSettleTime.count() && model_.query().empty()) {
      askedAgain_ = true;
      log_.debug(LogCategory::palette, "Panel lost the keyboard as it came; asking again");
      activateWindow(*panel_, activationToken_);
      return;
    }
    log_.debug(LogCategory::palette, "Panel resigned key");
    hide();
  });
  panel_->installEventFilter(this);
  view_->searchField()->installEventFilter(this);
  observer_ = model_.addObserver([this](ModelField field) {
    if (field == ModelField::results || field == ModelField::showsEmptyState) scheduleFit();
  });
}

void PaletteController::prepareWindow() {
  if (panel_->testAttribute(Qt::WA_WState_Created)) return;
  panel_->winId();
  panel_->grab();
}

PaletteController::~PaletteController() {
  model_.removeObserver(observer_);
  panel_->setOnKeyChange({});
}

void PaletteController::present(const std::string& activationToken) {
  prepareWindow();
  if (actions_.summoning) actions_.summoning();
  model_.clearQuery();
  std::optional<std::vector<Quicklink>> quicklinks;
  if (actions_.loadQuicklinks) quicklinks = actions_.loadQuicklinks();
  model_.setQuicklinks(quicklinks.value_or(std::vector<Quicklink>{}));
  model_.refreshResults(true);
  if (actions_.refreshRatesIfStale) actions_.refreshRatesIfStale();
  if (actions_.isDark) {
    view_->setAppearance(actions_.isDark());
    panel_->setFill(view_->paletteStyle().background, view_->paletteStyle().border);
  }

  fitHeight();
  Rect frame = QtScreens::fromQt(panel_->geometry());
  if (auto origin = PanelGeometry::origin(screens_, frame.size)) {
    frame.origin = *origin;
    panel_->setGeometry(QtScreens::toQt(frame));
  }
  keySince_.invalidate();
  activationToken_ = activationToken;
  askedAgain_ = false;
  panel_->show();
  panel_->raise();
  activateWindow(*panel_, activationToken);
  model_.noteSummoned();
  log_.debug(LogCategory::palette, "Palette shown");
}

void PaletteController::hide() {
  panel_->hide();
  if (actions_.hidden) actions_.hidden();
}

void PaletteController::toggle(const std::string& activationToken) {
  if (panel_->isVisible()) {
    hide();
  } else {
    present(activationToken);
  }
}

void PaletteController::fitHeight() {
  fitPending_ = false;
  double target = PanelGeometry::height(model_.results().size(), model_.showsEmptyState(),
                                        model_.groupStarts());
  Rect frame = QtScreens::fromQt(panel_->geometry());
  if (frame.size.height == target) return;
  panel_->setGeometry(QtScreens::toQt(PanelGeometry::resizedKeepingTop(frame, target)));
}

void PaletteController::scheduleFit() {
  if (fitPending_) return;
  fitPending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (fitPending_) fitHeight();
  });
}

bool PaletteController::handleKey(const QKeyEvent& event) {
  const int key = event.key();
  if (!returnsPlainly(event) && !isModifierKey(key) && actions_.cancelConfirmation &&
      actions_.cancelConfirmation() && key == Qt::Key_Escape) {
    // Escape only takes the question back; the text and the palette stay.
    return true;
  }
  if (key == Qt::Key_Escape) {
    if (model_.query().empty()) {
      hide();
    } else {
      model_.clearQuery();
    }
    return true;
  }
  const Qt::KeyboardModifiers mods = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                          Qt::AltModifier | Qt::MetaModifier);
  if ((mods & Qt::ControlModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
    if (actions_.nudgeSelection) actions_.nudgeSelection(key == Qt::Key_Up ? 1 : -1);
    return true;
  }
  if (mods == Qt::ControlModifier && key == Qt::Key_Comma) {
    hide();
    if (actions_.openSettings) actions_.openSettings();
    return true;
  }
  if (mods == Qt::ShiftModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    if (auto item = model_.selectedItem()) activate(*item, true);
    return true;
  }
  if (mods != Qt::NoModifier) return false;
  switch (key) {
    case Qt::Key_Down:
      model_.moveSelection(1);
      return true;
    case Qt::Key_Up:
      model_.moveSelection(-1);
      return true;
    case Qt::Key_PageDown:
      model_.pageSelection(1);
      return true;
    case Qt::Key_PageUp:
      model_.pageSelection(-1);
      return true;
    case Qt::Key_Home:
      model_.selectFirst();
      return true;
    case Qt::Key_End:
      model_.selectLast();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      activateSelection();
      return true;
    default:
      return false;
  }
}

void PaletteController::activateSelection() {
  if (auto item = model_.selectedItem()) activate(*item);
}

void PaletteController::activate(const PaletteItem& item, bool newCopy) {
  // A session command stays in view: it may ask for a second Return, and until the system
  // answers its row says what happens. The palette hides when the system confirms.
  // So does the row explaining missing exchange rates: it turns into the conversion when they
  // arrive, or says the download failed.
  const auto* calculation = std::get_if<Calculation>(&item.payload);
  if (item.kind() == PaletteItem::Kind::session || (calculation && calculation->awaitsRates)) {
    if (actions_.perform) actions_.perform(item);
    return;
  }
  // A copy is made while the panel still has the keyboard: Wayland compositors take the
  // clipboard only from the focused window. Anything else waits until the panel has gone, so a
  // launched window or a moved one is not covered by it.
  const bool copies = item.kind() == PaletteItem::Kind::calculation;
  const auto& perform =
      newCopy && actions_.performNewCopy ? actions_.performNewCopy : actions_.perform;
  if (copies && perform) perform(item);
  hide();
  if (!copies && perform) perform(item);
}

bool PaletteController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) return handleKey(*static_cast<QKeyEvent*>(event));
  return QObject::eventFilter(watched, event);
}

}  // namespace orvik
