#pragma once

#include <QAbstractScrollArea>
#include <QWidget>
#include <cstddef>
#include <functional>

#include "palette/AppModel.h"
#include "ui/PaletteStyle.h"
#include "ui/ResultRow.h"

class QLabel;
class QLineEdit;

namespace orvik {

class IconCache;

// The rows under the search field, drawn directly and scrolled by whole rows' worth of pixels.
// Keeps the highlighted row in view; hover and clicks go to the model and the activation action.
// Main thread.
class ResultList : public QAbstractScrollArea {
 public:
  static constexpr int kPadding = static_cast<int>(PanelGeometry::kListPadding);

  ResultList(AppModel& model, const PaletteStyle& style, RowIcons& icons,
             std::function<void(const PaletteItem&)> activate, QWidget* parent);

  void resultsChanged();
  // Scrolls just enough to show the highlighted row.
  void revealSelection();
  // The row at a point of the viewport, if any.
  std::optional<std::int64_t> rowAt(QPoint point) const;
  // Where a row is drawn, in viewport coordinates.
  QRect rowRect(std::int64_t row) const;
  AppModel& model() const { return model_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void updateScrollRange();
  int visibleHeight() const;
  // Where a row begins in the content, below the top padding.
  int contentTop(std::int64_t row) const;

  AppModel& model_;
  const PaletteStyle& style_;
  RowIcons& icons_;
  std::function<void(const PaletteItem&)> activate_;
  // The row the pointer is in: hover is reported when it enters another.
  std::optional<std::int64_t> hovered_;
  std::optional<std::int64_t> pressed_;
};

// The palette's content: the mark and the search field, a divider, and the rows or the
// "No results" line. Reads everything from the model and redraws when it changes. Main thread.
class PaletteView : public QWidget {
 public:
  // `icons` may be null; `activate` runs for a clicked row.
  PaletteView(AppModel& model, std::function<void(const PaletteItem&)> activate, IconCache* icons,
              QWidget* parent = nullptr);
  ~PaletteView() override;

  void setAppearance(bool dark);
  const PaletteStyle& paletteStyle() const { return style_; }
  QLineEdit* searchField() const { return field_; }
  ResultList* resultList() const { return list_; }
  QLabel* emptyState() const { return empty_; }

 private:
  void changed(ModelField field);
  void updateSections();
  void applyStyle();

  AppModel& model_;
  PaletteStyle style_;
  RowIcons icons_;
  std::size_t observer_;
  QWidget* mark_;
  QLineEdit* field_;
  QWidget* divider_;
  ResultList* list_;
  QLabel* empty_;
};

}  // namespace orvik
