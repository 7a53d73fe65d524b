/*
 * Draws the palette's content and keeps it in step with the model. Typing goes to the model as a
 * query, and the observer registered in the view's constructor brings changes back to `changed`,
 * which picks what to refill, scroll or repaint. The list has no widgets for its rows: painting,
 * hit-testing and scrolling work from the same row positions and the scroll bar's value, so they
 * have to agree. The view owns the style, and the mark, divider and list hold references to it; a
 * new appearance is therefore written over the old one in place.
 */
#include "ui/PaletteView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/PanelGeometry.h"
#include "ui/ResultListAccessible.h"

namespace orvik {
namespace {

constexpr int kSearchRowHeight = static_cast<int>(PanelGeometry::kSearchRowHeight);
constexpr int kSideMargin = 22;
constexpr int kMarkSize = 26;

// The mark beside the field, tinted to suit the appearance.
class Mark : public QWidget {
 public:
  Mark(const PaletteStyle& style, QWidget* parent) : QWidget(parent), style_(style) {
    setFixedSize(kMarkSize, kMarkSize);
  }

 protected:
  // Renders at device resolution, so the mark stays sharp on scaled screens: at a ratio of 2 the
  // image is 52 pixels a side and is still drawn 26 wide.
  void paintEvent(QPaintEvent*) override {
    qreal ratio = devicePixelRatioF();
    QImage image(QSize(kMarkSize, kMarkSize) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      QSvgRenderer svg(QStringLiteral(":/orvik/OrvikMark.svg"));
      QSizeF size = svg.defaultSize().scaled(image.size(), Qt::KeepAspectRatio);
      svg.render(&p, QRectF(QPointF((image.width() - size.width()) / 2,
                                    (image.height() - size.height()) / 2),
                            size));
      // SourceIn keeps the drawing's coverage and replaces its colours with the tint, so the SVG's
      // own colours do not matter.
      p.setCompositionMode(QPainter::CompositionMode_SourceIn);
      p.fillRect(image.rect(), style_.markTint);
    }
    // Set only after the painter above has finished: its coordinates are device pixels, and the
    // ratio would scale them.
    image.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(0, 0, image);
  }

 private:
  const PaletteStyle& style_;
};

// A one-pixel line, inset like the search row.
class Divider : public QWidget {
 public:
  Divider(const PaletteStyle& style, QWidget* parent) : QWidget(parent), style_(style) {
    setFixedHeight(1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect().adjusted(kSideMargin, 0, -kSideMargin, 0), style_.divider);
  }

 private:
  const PaletteStyle& style_;
};

}  // namespace

ResultList::ResultList(AppModel& model, const PaletteStyle& style, RowIcons& icons,
                       std::function<void(const PaletteItem&)> activate, QWidget* parent)
    : QAbstractScrollArea(parent),
      model_(model),
      style_(style),
      icons_(icons),
      activate_(std::move(activate)) {
  setFrameShape(QFrame::NoFrame);
  // Clicking or scrolling the rows leaves the keyboard with the search field.
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  verticalScrollBar()->setSingleStep(ResultRow::kHeight / 2);
  verticalScrollBar()->setStyleSheet(
      "QScrollBar:vertical { background: transparent; width: 8px; margin: 10px 2px 10px 0; }"
      "QScrollBar::handle:vertical { background: rgba(128,128,128,120); border-radius: 3px;"
      " min-height: 24px; }"
      "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
      "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }");
  // Neither the list nor its viewport fills its background, so what lies behind the rows shows
  // through.
  viewport()->setAutoFillBackground(false);
  // Without tracking, move events would arrive only while a button is held, and hovering would go
  // unnoticed.
  viewport()->setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
  viewport()->setAttribute(Qt::WA_TranslucentBackground);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, viewport(),
          qOverload<>(&QWidget::update));
}

int ResultList::contentTop(std::int64_t row) const {
  return static_cast<int>(PanelGeometry::rowTop(
      static_cast<std::size_t>(std::max<std::int64_t>(row, 0)), model_.groupStarts()));
}

// The content position, moved down by the padding and up by the scrolled distance. `rowAt` undoes
// the same two steps, so a change here needs one there.
QRect ResultList::rowRect(std::int64_t row) const {
  int top = kPadding + contentTop(row) - verticalScrollBar()->value();
  return {0, top, viewport()->width(), ResultRow::kHeight};
}

std::optional<std::int64_t> ResultList::rowAt(QPoint point) const {
  // Back to the coordinates of `contentTop`; a negative value lies in the top padding.
  int y = point.y() + verticalScrollBar()->value() - kPadding;
  if (y < 0 || point.x() < 0 || point.x() >= viewport()->width()) return std::nullopt;
  // Rows are few (50 at most): the first whose bottom is below the point, if the point is not in
  // the heading above it.
  const auto count = static_cast<std::int64_t>(model_.results().size());
  for (std::int64_t row = 0; row < count; ++row) {
    const int top = contentTop(row);
    if (y < top) return std::nullopt;
    if (y < top + ResultRow::kHeight) return row;
  }
  return std::nullopt;
}

// The range is set before the reveal, because the scroll bar clamps values to its present range
// and would stop short in a list that has just grown. A press is forgotten, so that letting go
// over new rows does not activate the one that took the old place.
void ResultList::resultsChanged() {
  // New rows under a resting pointer are entered only when it moves again.
  hovered_.reset();
  pressed_.reset();
  updateScrollRange();
  revealSelection();
  viewport()->update();
}

int ResultList::visibleHeight() const {
  // What the panel is about to give the list, so that the scroll range is right before the
  // panel has been resized to the new rows.
  std::size_t rows = std::min(model_.results().size(), PanelGeometry::kMaxVisibleRows);
  return 2 * kPadding + static_cast<int>(PanelGeometry::listHeight(rows, model_.groupStarts()));
}

// With no more than `kMaxVisibleRows` rows, content and visible height are equal and the range is
// 0 to 0, so nothing scrolls.
void ResultList::updateScrollRange() {
  int content = 2 * kPadding + static_cast<int>(PanelGeometry::listHeight(model_.results().size(),
                                                                          model_.groupStarts()));
  int visible = visibleHeight();
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setRange(0, std::max(0, content - visible));
}

void ResultList::revealSelection() {
  if (!model_.selectedItem()) return;
  std::int64_t count = static_cast<std::int64_t>(model_.results().size());
  std::int64_t row = std::clamp<std::int64_t>(model_.selection(), 0, count - 1);
  // In content coordinates; the list's padding counts as part of the first and last row.
  // A row that heads a group is revealed with its heading.
  const auto& starts = model_.groupStarts();
  const bool headed =
      std::binary_search(starts.begin(), starts.end(), static_cast<std::size_t>(row));
  // Row 0 leaves the padding out, so that revealing it scrolls to the very top, and the last row
  // adds it to reach the very bottom. Otherwise the list would stop a padding's height short of
  // either end.
  int top = contentTop(row) - (headed ? static_cast<int>(PanelGeometry::kGroupHeadingHeight) : 0) +
            (row == 0 ? 0 : kPadding);
  int bottom = kPadding + contentTop(row) + ResultRow::kHeight + (row == count - 1 ? kPadding : 0);
  QScrollBar* bar = verticalScrollBar();
  // At most one edge is aligned: the top when the row starts above the visible part, the bottom
  // when it ends below. With 400 pixels visible and the bar at 100, a row ending at 540 moves the
  // bar to 140.
  if (top < bar->value()) {
    bar->setValue(top);
  } else if (bottom > bar->value() + visibleHeight()) {
    bar->setValue(bottom - visibleHeight());
  }
}

void ResultList::paintEvent(QPaintEvent* event) {
  QPainter p(viewport());
  const auto& rows = model_.results();
  // -1 matches no row, so nothing is highlighted without a selected item.
  std::int64_t selected = model_.selectedItem() ? model_.selection() : -1;
  QRect dirty = event->rect();
  const auto& starts = model_.groupStarts();
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(rows.size()); ++i) {
    QRect r = rowRect(i);
    if (r.top() > dirty.bottom()) break;
    if (std::binary_search(starts.begin(), starts.end(), static_cast<std::size_t>(i))) {
      const int height = static_cast<int>(PanelGeometry::kGroupHeadingHeight);
      QRect heading(r.left(), r.top() - height, r.width(), height);
      if (heading.intersects(dirty)) {
        GroupHeading{rows[i]}.paint(p, heading, style_, icons_.headingIcon(rows[i], style_));
      }
    }
    if (r.bottom() < dirty.top()) continue;
    bool isSelected = i == selected;
    // The subtitle and the window state are asked of the model at each paint, so a change in
    // either needs no more than a repaint.
    ResultRow{rows[i], isSelected, model_.subtitle(rows[i]), model_.switchesToWindow(rows[i])}
        .paint(p, r, style_, icons_.icon(rows[i], style_, isSelected));
  }
}

// The panel may get its height after the rows have changed, so the range and the highlighted row
// are settled again at the new size.
void ResultList::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  updateScrollRange();
  revealSelection();
}

// Moving inside one row reports nothing, so a highlight moved by other means stays put until the
// pointer enters another row. A heading or the padding clears `hovered_`, so coming back to the
// same row counts as entering it again.
void ResultList::mouseMoveEvent(QMouseEvent* event) {
  auto row = rowAt(event->position().toPoint());
  if (row && row != hovered_) model_.hover(*row);
  hovered_ = row;
}

void ResultList::leaveEvent(QEvent*) {
  hovered_.reset();
}

// Another button clears the row, so pressing one during a left press cancels the click.
void ResultList::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : std::nullopt;
}

// A click needs the left button to go down and come up in the same row. The press is cleared
// before the action runs, as that may change the results.
void ResultList::mouseReleaseEvent(QMouseEvent* event) {
  auto row = rowAt(event->position().toPoint());
  bool clicked = event->button() == Qt::LeftButton && row && row == pressed_;
  pressed_.reset();
  if (clicked && activate_) activate_(model_.results()[static_cast<std::size_t>(*row)]);
}

// `style_` and `icons_` are ready before the body runs, since the children made there keep
// references to them. The style starts light until `setAppearance` is told otherwise.
PaletteView::PaletteView(AppModel& model, std::function<void(const PaletteItem&)> activate,
                         IconCache* icons, QWidget* parent)
    : QWidget(parent), model_(model), style_(PaletteStyle::forAppearance(false)), icons_(icons) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Keeps the layout from imposing a minimum size, so the window around the view decides the
  // height.
  column->setSizeConstraint(QLayout::SetNoConstraint);

  auto* searchRow = new QWidget(this);
  searchRow->setFixedHeight(kSearchRowHeight);
  auto* row = new QHBoxLayout(searchRow);
  row->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
  row->setSpacing(12);
  mark_ = new Mark(style_, searchRow);
  field_ = new QLineEdit(searchRow);
  field_->setFrame(false);
  field_->setPlaceholderText("Search");
  field_->setAccessibleName("Search");
  field_->setAttribute(Qt::WA_MacShowFocusRect, false);
  row->addWidget(mark_);
  row->addWidget(field_, 1);
  column->addWidget(searchRow);

  divider_ = new Divider(style_, this);
  column->addWidget(divider_);
  // Done before the list is made, so the first request for its accessible interface already finds
  // the factory.
  installResultListAccessibility();
  list_ = new ResultList(model_, style_, icons_, std::move(activate), this);
  list_->setMinimumHeight(0);
  column->addWidget(list_, 1);
  empty_ = new QLabel("No results", this);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setFixedHeight(ResultRow::kHeight + 2 * ResultList::kPadding);
  column->addWidget(empty_);
  // Takes the spare height while the list and the label are both hidden, so the search row stays
  // at the top.
  column->addStretch(0);

  // `textEdited` fires for the user's edits and not for `setText`, so text put in by `changed`
  // does not come back as a query.
  connect(field_, &QLineEdit::textEdited, this,
          [this](const QString& text) { model_.setQuery(text.toStdString()); });
  observer_ = model_.addObserver([this](ModelField field) { changed(field); });
  // What the model already holds is put in once by hand; later changes come through the observer.
  field_->setText(QString::fromStdString(model_.query()));
  applyStyle();
  updateSections();
  list_->resultsChanged();
}

// The observer captured this view, so it has to go first. The model must outlive the view.
PaletteView::~PaletteView() {
  model_.removeObserver(observer_);
}

// The painted children see the new colours by reference, but the field and the label hold copies,
// which `applyStyle` renews.
void PaletteView::setAppearance(bool dark) {
  if (dark == style_.dark) return;
  style_ = PaletteStyle::forAppearance(dark);
  applyStyle();
}

void PaletteView::applyStyle() {
  QPalette fieldPalette = field_->palette();
  fieldPalette.setColor(QPalette::Base, Qt::transparent);
  fieldPalette.setColor(QPalette::Text, style_.primaryText);
  fieldPalette.setColor(QPalette::PlaceholderText, style_.secondaryText);
  field_->setPalette(fieldPalette);
  field_->setFont(style_.searchFont);
  QPalette emptyPalette = empty_->palette();
  emptyPalette.setColor(QPalette::WindowText, style_.secondaryText);
  empty_->setPalette(emptyPalette);
  empty_->setFont(style_.titleFont);
  update();
  list_->viewport()->update();
}

// Picks one of three layouts: the rows with the divider, the "No results" line with the divider,
// or the search row alone when there are no rows and the model does not ask for the line.
void PaletteView::updateSections() {
  bool hasRows = !model_.results().empty();
  bool showsEmpty = !hasRows && model_.showsEmptyState();
  divider_->setVisible(hasRows || showsEmpty);
  list_->setVisible(hasRows);
  empty_->setVisible(showsEmpty);
}

void PaletteView::changed(ModelField field) {
  switch (field) {
    case ModelField::typed:
      // `setText` moves the cursor to the end, so it is skipped when the field already has the
      // text; otherwise typing in the middle of a word would throw the cursor out of it.
      if (field_->text().toStdString() != model_.query()) {
        field_->setText(QString::fromStdString(model_.query()));
      }
      break;
    case ModelField::results:
      updateSections();
      list_->resultsChanged();
      break;
    case ModelField::showsEmptyState:
      updateSections();
      break;
    case ModelField::selection:
      // Revealing does nothing to a row already in view, but the highlight has moved all the same,
      // so the repaint is asked for separately.
      list_->revealSelection();
      list_->viewport()->update();
      break;
    case ModelField::runningApps:
      list_->viewport()->update();
      break;
    case ModelField::focusToken:
      field_->setFocus(Qt::OtherFocusReason);
      break;
    default:
      break;
  }
}

}  // namespace orvik
