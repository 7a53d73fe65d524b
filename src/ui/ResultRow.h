#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <map>
#include <optional>
#include <string>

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
  // The second line, as the model says it (see AppModel::subtitle).
  std::optional<std::string> shownSubtitle;
  // Return goes to the application's open window (see AppModel::switchesToWindow).
  bool switchesToWindow = false;

  // The verb of the hint: what Return does to the row.
  static QString actionHint(PaletteItem::Kind kind);

  void paint(QPainter& painter, const QRect& rect, const PaletteStyle& style,
             const QIcon& icon) const;
};

// The heading above a search provider's rows: its app's icon and name. Main thread.
struct GroupHeading {
  static constexpr int kIconSize = 16;

  // The group's first row.
  const PaletteItem& first;

  void paint(QPainter& painter, const QRect& rect, const PaletteStyle& style,
             const QIcon& icon) const;
};

// The icons of rows: applications from the icon cache, the other kinds from the icon theme, and
// a drawn stand-in where the theme has none. Icons are made once per name and appearance; a
// search provider's result icons once per result, a few hundred at most. Main thread.
class RowIcons {
 public:
  // Images that claim more pixels than this on a side are not decoded.
  static constexpr int kMaxImageSide = 4096;
  static constexpr std::size_t kMaxResultIcons = 256;

  // `cache` may be null: applications then get the generic icon.
  explicit RowIcons(IconCache* cache);
  QIcon icon(const PaletteItem& item, const PaletteStyle& style, bool selected);
  // The icon heading the group `first` begins: its provider's app icon.
  QIcon headingIcon(const PaletteItem& first, const PaletteStyle& style);

 private:
  QIcon themed(const QStringList& names, const QString& fallbackGlyph, bool symbol,
               const QColor& tint);
  QIcon resultIcon(const ProviderHit& hit, const PaletteStyle& style, const QColor& tint);
  QIcon providerIcon(const SearchProvider& provider, const QColor& tint);

  IconCache* cache_;
  std::map<QString, QIcon> made_;
  std::map<QString, QIcon> resultIcons_;
};

}  // namespace orvik
