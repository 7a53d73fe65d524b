#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <map>

#include "app/PanelGeometry.h"
#include "palette/PaletteItem.h"
#include "ui/PaletteStyle.h"

class QPainter;

namespace orvik {

class IconCache;

// One palette row: icon, title, subtitle and the action hint, on the rounded highlight when
// selected. Drawn directly, so a list of hundreds of rows costs only the visible ones. Main thread.
struct ResultRow {
  static constexpr int kHeight = static_cast<int>(PanelGeometry::kRowHeight);
  static constexpr int kIconSize = 26;
  // The highlight sits this far inside the panel's sides and the row's top and bottom.
  static constexpr int kHighlightInsetX = 10;
  static constexpr int kHighlightInsetY = 2;
  static constexpr qreal kHighlightRadius = 16;

  const PaletteItem& item;
  bool isSelected;

  // The verb of the hint: what Return does to the row.
  static QString actionHint(PaletteItem::Kind kind);

  void paint(QPainter& painter, const QRect& rect, const PaletteStyle& style,
             const QIcon& icon) const;
};

// The icons of rows: applications from the icon cache, the other kinds from the icon theme, and
// a drawn stand-in where the theme has none. Icons are made once per name and appearance.
// Main thread.
class RowIcons {
 public:
  // `cache` may be null: applications then get the generic icon.
  explicit RowIcons(IconCache* cache);
  QIcon icon(const PaletteItem& item, const PaletteStyle& style, bool selected);

 private:
  QIcon themed(const QStringList& names, const QString& fallbackGlyph, bool symbol,
               const QColor& tint);

  IconCache* cache_;
  std::map<QString, QIcon> made_;
};

}  // namespace orvik
