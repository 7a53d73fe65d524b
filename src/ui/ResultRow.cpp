/*
 * Paints a result row or a group heading and finds the icon for it. A row is laid out from both
 * ends, the icon from the left and the action hint from the right, and the title and subtitle
 * share the space between. Icons come from the application cache, the desktop theme or an image a
 * provider supplied, with a drawn or generic one as the last resort. `RowIcons` keeps two maps,
 * one for themed and drawn icons and one for the icons of providers' results, because the list
 * asks for icons again at every repaint.
 */
#include "ui/ResultRow.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

#include "index/IconCache.h"
#include "linux/ThemeIconProvider.h"

namespace orvik {
namespace {

// Content starts 12 pixels inside the highlight's edge; headings use the same value and so line up
// with the rows.
constexpr int kSidePadding = ResultRow::kHighlightInsetX + 12;
constexpr int kSpacing = 12;
constexpr int kHintGap = 3;
constexpr int kHintPaddingX = 6;
constexpr int kHintPaddingY = 2;
const QString kReturnGlyph = QStringLiteral("\u23CE");

QString qs(const std::string& text) {
  return QString::fromStdString(text);
}

// Multiplies the colour's own alpha rather than replacing it: the dark style's secondary text, at
// about 0.55, comes to about 0.47 when 0.85 is asked for.
QColor withAlpha(QColor color, qreal opacity) {
  color.setAlphaF(color.alphaF() * opacity);
  return color;
}

// Measured from the verb, so the capsule grows with it, for instance where "Search" stands in
// place of "Run".
QSize hintSize(const QString& verb, const QFont& font) {
  QFontMetrics fm(font);
  int width = fm.horizontalAdvance(verb) + kHintGap + fm.horizontalAdvance(kReturnGlyph);
  return {width + 2 * kHintPaddingX, fm.height() + 2 * kHintPaddingY};
}

// These are freedesktop icon names. The caller tries plain "folder" next, for a theme that lacks
// the special one.
QString folderIconName(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::home:
      return "user-home";
    case SpecialFolder::desktop:
      return "user-desktop";
    case SpecialFolder::documents:
      return "folder-documents";
    case SpecialFolder::downloads:
      return "folder-download";
    case SpecialFolder::pictures:
      return "folder-pictures";
    case SpecialFolder::music:
      return "folder-music";
    case SpecialFolder::movies:
      return "folder-videos";
    case SpecialFolder::trash:
      return "user-trash";
    default:
      return "folder";
  }
}

// The stand-in for a theme without the icon: a glyph on a soft rounded square, or a folder shape.
QPixmap drawnIcon(const QString& glyph, const QColor& tint) {
  // An empty glyph selects the folder shape. The folder's points and the glyph's size are fixed in
  // pixels of the doubled image, so they do not follow a change of `kIconSize`, while the rounded
  // square does.
  constexpr int kScale = 2;
  constexpr int kSize = ResultRow::kIconSize * kScale;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (glyph.isEmpty()) {
    QPainterPath folder;
    folder.moveTo(4, 14);
    folder.lineTo(4, 10);
    folder.quadTo(4, 8, 6, 8);
    folder.lineTo(20, 8);
    folder.lineTo(25, 13);
    folder.lineTo(46, 13);
    folder.quadTo(48, 13, 48, 15);
    folder.lineTo(48, 42);
    folder.quadTo(48, 44, 46, 44);
    folder.lineTo(6, 44);
    folder.quadTo(4, 44, 4, 42);
    folder.closeSubpath();
    p.translate(0, 2);
    p.fillPath(folder, withAlpha(tint, 0.85));
  } else {
    p.setPen(QPen(tint, 2.5));
    p.drawRoundedRect(QRectF(4, 4, kSize - 8, kSize - 8), 10, 10);
    QFont font = p.font();
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, glyph);
  }
  p.end();
  // The ratio is set once painting is over, so all the coordinates above are plain image pixels.
  pixmap.setDevicePixelRatio(kScale);
  return pixmap;
}

// An image from a file or from bytes a provider sent, refused when it claims more than
// `kMaxImageSide` pixels on a side (a small file can claim a huge picture), and decoded no larger
// than the row draws it.
QImage readCappedImage(const QString& path, const std::string& bytes) {
  // Borrows the bytes without copying them; `bytes` has to live until the reader is done, which it
  // does within this call. They are used only when `path` is empty.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  QImageReader reader;
  if (path.isEmpty()) {
    reader.setDevice(&buffer);
  } else {
    reader.setFileName(path);
  }
  // Asks for the claimed size without decoding the picture. A format that cannot tell its size
  // beforehand is refused too. The null image returned for a failure sends the callers on to
  // another icon.
  const QSize claimed = reader.size();
  if (!claimed.isValid() || claimed.width() > RowIcons::kMaxImageSide ||
      claimed.height() > RowIcons::kMaxImageSide)
    return {};
  const int side = ResultRow::kIconSize * 2;
  // Keeps the proportions inside a square twice the icon's size: a picture twice as wide as it is
  // tall fills the width and half the height. Smaller pictures are enlarged.
  reader.setScaledSize(claimed.scaled(side, side, Qt::KeepAspectRatio));
  return reader.read();
}

// Raw samples as GdkPixbuf lays them out; the adapter has checked the sizes agree.
QImage imageFromPixels(const ProviderIcon::Pixels& pixels) {
  if (!pixels.data || pixels.bitsPerSample != 8 || (pixels.channels != 3 && pixels.channels != 4))
    return {};
  // Checked again here: reading past the samples would read past the buffer.
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > RowIcons::kMaxImageSide ||
      pixels.height > RowIcons::kMaxImageSide ||
      pixels.rowStride < pixels.width * pixels.channels ||
      pixels.data->size() < static_cast<std::size_t>(pixels.rowStride) * (pixels.height - 1) +
                                static_cast<std::size_t>(pixels.width * pixels.channels))
    return {};
  const QImage::Format format =
      pixels.channels == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
  // `view` borrows the samples rather than copying them, so `pixels.data` has to stay alive while
  // it is in use.
  QImage view(reinterpret_cast<const uchar*>(pixels.data->data()), pixels.width, pixels.height,
              pixels.rowStride, format);
  const int side = ResultRow::kIconSize * 2;
  return view.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Keeps the icon's shape and puts the tint in place of its colours. The pixmap is asked for at a
// ratio of 2 to stay sharp on scaled screens.
QPixmap tinted(const QIcon& icon, const QColor& tint) {
  QPixmap pixmap = icon.pixmap(QSize(ResultRow::kIconSize, ResultRow::kIconSize), 2.0);
  QPainter p(&pixmap);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(pixmap.rect(), tint);
  return pixmap;
}

// A session command's theme icon, and the glyph drawn where the theme has none (one the common
// fonts have: the power sign itself is missing from most).
std::pair<QStringList, QString> sessionSymbol(SessionAction action) {
  // There is no default, so a compiler with switch warnings on can point out an action added
  // later; the return after the switch serves values outside the enumeration.
  switch (action) {
    case SessionAction::lock:
      return {{"system-lock-screen"}, "\u26B7"};
    case SessionAction::logOut:
      return {{"system-log-out"}, "\u21E5"};
    case SessionAction::suspend:
      return {{"system-suspend"}, "\u263E"};
    case SessionAction::hibernate:
      return {{"system-suspend-hibernate"}, "\u2744"};
    case SessionAction::restart:
      return {{"system-reboot"}, "\u21BB"};
    case SessionAction::shutDown:
      return {{"system-shutdown"}, "\u233D"};
  }
  return {{"system-shutdown"}, "\u233D"};
}

}  // namespace

QString ResultRow::actionHint(PaletteItem::Kind kind) {
  switch (kind) {
    case PaletteItem::Kind::app:
    case PaletteItem::Kind::folder:
    case PaletteItem::Kind::quicklink:
    case PaletteItem::Kind::provider:
      return "Open";
    case PaletteItem::Kind::window:
      return "Switch";
    case PaletteItem::Kind::command:
    case PaletteItem::Kind::appearance:
    case PaletteItem::Kind::session:
      return "Run";
    case PaletteItem::Kind::calculation:
      return "Copy";
    case PaletteItem::Kind::fallback:
      return "Search";
  }
  return "Open";
}

void ResultRow::paint(QPainter& p, const QRect& rect, const PaletteStyle& style,
                      const QIcon& icon) const {
  // The list paints its rows and headings with one painter, so the pen, font and hints changed
  // here are put back at the end.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (isSelected) {
    QPainterPath highlight;
    highlight.addRoundedRect(QRectF(rect.adjusted(kHighlightInsetX, kHighlightInsetY,
                                                  -kHighlightInsetX, -kHighlightInsetY)),
                             kHighlightRadius, kHighlightRadius);
    p.fillPath(highlight, style.selectionFill);
  }

  int left = rect.left() + kSidePadding;
  // `QRect::right()` is the last pixel inside, so one is added to get the edge: a rectangle 750
  // wide starting at 0 has a `right()` of 749.
  int right = rect.right() + 1 - kSidePadding;
  int midY = rect.top() + rect.height() / 2;
  icon.paint(&p, QRect(left, midY - kIconSize / 2, kIconSize, kIconSize));
  left += kIconSize + kSpacing;

  // The hint keeps its place on every row, so nothing shifts when the highlight moves.
  QString verb = switchesToWindow ? actionHint(PaletteItem::Kind::window) : actionHint(item.kind());
  // A conversion waiting for its rates has nothing to copy yet: Return asks for them.
  if (const auto* calculation = std::get_if<Calculation>(&item.payload);
      calculation && calculation->awaitsRates)
    verb = "Retry";
  QSize hint = hintSize(verb, style.hintFont);
  QRect hintRect(right - hint.width(), midY - hint.height() / 2, hint.width(), hint.height());
  if (isSelected) {
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(hintRect), hint.height() / 2.0, hint.height() / 2.0);
    p.fillPath(capsule, withAlpha(style.selectedText, 0.22));
    p.setPen(style.selectedText);
    p.setFont(style.hintFont);
    p.drawText(hintRect, Qt::AlignCenter, verb + QString(kHintGap / 2, ' ') + kReturnGlyph);
  }
  right = hintRect.left() - kSpacing;

  QFont titleFont = style.titleFont;
  if (isSelected) titleFont.setWeight(QFont::DemiBold);
  // Measured after the weight is set: the highlighted title is bolder and usually wider, and its
  // width and shortening have to follow the font it is drawn in.
  QFontMetrics titleMetrics(titleFont);
  QFontMetrics subtitleMetrics(style.subtitleFont);
  QString title = qs(item.title());
  const std::optional<std::string>& subtitleText = shownSubtitle;
  QString subtitle = subtitleText ? qs(*subtitleText) : QString();

  // Zero in a row too narrow for the icon and the hint, so the shares worked out below do not turn
  // negative.
  int available = std::max(0, right - left);
  int titleNatural = titleMetrics.horizontalAdvance(title);
  int titleRoom = available;
  if (!subtitle.isEmpty()) {
    // The subtitle may take up to half of a crowded row; the title keeps the rest. A search's
    // title holds what was typed and comes first; its address gives way.
    int subtitleShare = std::min(subtitleMetrics.horizontalAdvance(subtitle), available / 2);
    // With 400 pixels available, a title of 300 and a subtitle of 250, a search's subtitle gets
    // 400 - 12 - 300 = 88 and the title stays whole. On other rows the subtitle's share is 200,
    // and the title is cut to 400 - 12 - 200 = 188.
    if (item.kind() == PaletteItem::Kind::fallback)
      subtitleShare = std::clamp(available - kSpacing - titleNatural, 0, subtitleShare);
    titleRoom = std::max(0, available - kSpacing - subtitleShare);
    // Starts after the title's real width, not after its room: with a title of only 100 in the
    // same row, the subtitle begins at 112 and has 288 pixels, so none of its 250 is cut.
    int subtitleLeft = left + std::min(titleNatural, titleRoom) + kSpacing;
    int subtitleRoom = std::max(0, right - subtitleLeft);
    p.setFont(style.subtitleFont);
    p.setPen(isSelected ? withAlpha(style.selectedText, 0.75) : style.secondaryText);
    // Shortened in the middle, which keeps both the start and the end of an address or path in
    // sight.
    p.drawText(QRect(subtitleLeft, rect.top(), subtitleRoom, rect.height()),
               Qt::AlignRight | Qt::AlignVCenter,
               subtitleMetrics.elidedText(subtitle, Qt::ElideMiddle, subtitleRoom));
  }
  p.setFont(titleFont);
  p.setPen(isSelected ? style.selectedText : style.primaryText);
  p.drawText(QRect(left, rect.top(), titleRoom, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
             titleNatural <= titleRoom ? title
                                       : titleMetrics.elidedText(title, Qt::ElideRight, titleRoom));
  p.restore();
}

RowIcons::RowIcons(IconCache* cache) : cache_(cache) {}

QIcon RowIcons::icon(const PaletteItem& item, const PaletteStyle& style, bool selected) {
  QColor tint = selected ? withAlpha(style.selectedText, 0.75) : style.secondaryText;
  return std::visit(
      [&](const auto& payload) -> QIcon {
        using T = std::decay_t<decltype(payload)>;
        if constexpr (std::is_same_v<T, AppEntry>) {
          // Without a cache, applications show the same generic icon as when the cache has none
          // for their path.
          if (!cache_) return ThemeIconProvider::genericIcon();
          QIcon icon = qIcon(cache_->icon(payload.path));
          return icon.isNull() ? ThemeIconProvider::genericIcon() : icon;
        } else if constexpr (std::is_same_v<T, LocatedFolder>) {
          // The empty glyph asks for the drawn folder when the theme has neither name; false keeps
          // the theme's own colours.
          return themed({folderIconName(payload.folder), "folder"}, QString(), false, tint);
        } else if constexpr (std::is_same_v<T, QuicklinkHit>) {
          return themed({"applications-internet", "web-browser"}, "\u2197", true, tint);
        } else if constexpr (std::is_same_v<T, WindowAction>) {
          return payload == WindowAction::center
                     ? themed({"view-restore"}, "\u25A3", true, tint)
                     : themed({"view-fullscreen"}, "\u2922", true, tint);
        } else if constexpr (std::is_same_v<T, Appearance::Target>) {
          return payload == Appearance::Target::dark
                     ? themed({"weather-clear-night"}, "\u263E", true, tint)
                     : themed({"weather-clear"}, "\u2600", true, tint);
        } else if constexpr (std::is_same_v<T, ProviderHit>) {
          return resultIcon(payload, style, tint);
        } else if constexpr (std::is_same_v<T, WindowHit>) {
          // The window's application's icon, where its desktop entry is known.
          QIcon icon =
              cache_ && !payload.appPath.empty() ? qIcon(cache_->icon(payload.appPath)) : QIcon();
          return icon.isNull()
                     ? themed({"preferences-system-windows", "window"}, "\u25A1", true, tint)
                     : icon;
        } else if constexpr (std::is_same_v<T, SessionCommand>) {
          auto [names, glyph] = sessionSymbol(payload.action);
          return themed(names, glyph, true, tint);
        } else if constexpr (std::is_same_v<T, FallbackSearch>) {
          return themed({"system-search", "edit-find"}, "\u2315", true, tint);
        } else {
          // Compiles only while the other payload types each have a branch above, so a new type
          // cannot end up with the calculator's icon unnoticed.
          static_assert(std::is_same_v<T, Calculation>);
          return themed({"accessories-calculator"}, "=", true, tint);
        }
      },
      item.payload);
}

// Empty for a row that is not a provider's, and `GroupHeading::paint` draws nothing for such a row
// either. Headings are not highlighted, so the secondary colour is the only tint needed.
QIcon RowIcons::headingIcon(const PaletteItem& first, const PaletteStyle& style) {
  const auto* hit = std::get_if<ProviderHit>(&first.payload);
  if (!hit) return {};
  return providerIcon(hit->provider, style.secondaryText);
}

QIcon RowIcons::providerIcon(const SearchProvider& provider, const QColor& tint) {
  // A GNOME provider's icon is its app's: the catalog names the app's desktop entry.
  if (provider.iconName.ends_with(".desktop")) {
    // A null cache and an entry without an icon both end in the generic application icon; the
    // theme lookup below is not tried.
    QIcon icon = cache_ ? qIcon(cache_->icon(provider.iconName)) : QIcon();
    return icon.isNull() ? ThemeIconProvider::genericIcon() : icon;
  }
  // An absolute path is read as an image file. If that fails, the theme lookup below takes over,
  // ending in "system-search" and then a drawn question mark.
  if (!provider.iconName.empty() && provider.iconName.front() == '/') {
    QImage image = readCappedImage(qs(provider.iconName), {});
    if (!image.isNull()) return QIcon(QPixmap::fromImage(image));
  }
  QStringList names;
  if (!provider.iconName.empty()) names << qs(provider.iconName);
  names << "system-search";
  return themed(names, "?", false, tint);
}

QIcon RowIcons::resultIcon(const ProviderHit& hit, const PaletteStyle&, const QColor& tint) {
  const ProviderIcon& from = hit.result.icon;
  if (from.empty()) return providerIcon(hit.provider, tint);
  // The provider's id goes in front to keep apart two providers that both call a result "1".
  const QString key = qs(hit.provider.id + "/" + hit.result.id);
  if (auto found = resultIcons_.find(key); found != resultIcons_.end()) return found->second;
  QIcon icon;
  // The first name the theme has wins, and the images below are then not read at all.
  for (const auto& name : from.themedNames) {
    if (QIcon themedIcon = QIcon::fromTheme(qs(name)); !themedIcon.isNull()) {
      icon = themedIcon;
      break;
    }
  }
  QImage image;
  if (icon.isNull() && !from.filePath.empty()) image = readCappedImage(qs(from.filePath), {});
  if (icon.isNull() && from.encoded) image = readCappedImage({}, *from.encoded);
  if (icon.isNull() && from.pixels) image = imageFromPixels(*from.pixels);
  if (icon.isNull() && !image.isNull()) icon = QIcon(QPixmap::fromImage(image));
  // Stored under the result's key like any other icon, so an image that could not be read is not
  // tried again at every repaint.
  if (icon.isNull()) icon = providerIcon(hit.provider, tint);
  // Results change with every text: the cache is emptied rather than allowed to grow.
  if (resultIcons_.size() >= kMaxResultIcons) resultIcons_.clear();
  resultIcons_.emplace(key, icon);
  return icon;
}

void GroupHeading::paint(QPainter& p, const QRect& rect, const PaletteStyle& style,
                         const QIcon& icon) const {
  const auto* hit = std::get_if<ProviderHit>(&first.payload);
  if (!hit) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // Centres the smaller icon in the column of row icons: one 10 pixels narrower moves 5 to the
  // right. The name then starts at the same distance from the edge as the rows' titles.
  int left = rect.left() + kSidePadding + (ResultRow::kIconSize - kIconSize) / 2;
  // The 2 pixels here and in the text's rectangle move the icon and the name down together, nearer
  // to the rows they head.
  const int midY = rect.top() + rect.height() / 2 + 2;
  icon.paint(&p, QRect(left, midY - kIconSize / 2, kIconSize, kIconSize));
  left = rect.left() + kSidePadding + ResultRow::kIconSize + kSpacing;
  QFont font = style.hintFont;
  font.setWeight(QFont::DemiBold);
  p.setFont(font);
  p.setPen(style.secondaryText);
  const int room = std::max(0, rect.right() - kSidePadding - left);
  p.drawText(QRect(left, rect.top() + 2, room, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetrics(font).elidedText(qs(hit->provider.name), Qt::ElideRight, room));
  p.restore();
}

QIcon RowIcons::themed(const QStringList& names, const QString& fallbackGlyph, bool symbol,
                       const QColor& tint) {
  // A symbol's key carries its colour with alpha, as in
  // "preferences-system-windows|window#80000000" for a plain row in the light style, so
  // highlighted and plain rows get separate icons. The glyph is not part of the key: callers have
  // to use the same glyph whenever they pass the same names.
  QString key = names.join('|') + (symbol ? tint.name(QColor::HexArgb) : QString());
  if (auto found = made_.find(key); found != made_.end()) return found->second;
  QIcon icon;
  // Each name is tried in both forms before the next one. For "preferences-system-windows" and
  // "window", the plain form of the first wins over the symbolic form of the second, and is then
  // shown in the theme's own colours.
  for (const QString& name : names) {
    // Symbols take the subtitle colour, so their one-colour forms are preferred.
    if (symbol) {
      if (QIcon themedSymbol = QIcon::fromTheme(name + "-symbolic"); !themedSymbol.isNull()) {
        icon = QIcon(tinted(themedSymbol, tint));
        break;
      }
    }
    if (QIcon themedIcon = QIcon::fromTheme(name); !themedIcon.isNull()) {
      icon = themedIcon;
      break;
    }
  }
  if (icon.isNull()) icon = QIcon(drawnIcon(fallbackGlyph, tint));
  made_.emplace(key, icon);
  return icon;
}

}  // namespace orvik
