/*
 * Draws the tray mark in a single ink, with an optional dot to its right, and chooses that ink for
 * the panel. makeTrayIcon loads the SVG once and calls drawTrayImage for each pixel ratio,
 * collecting the results in one icon.
 */
#include "ui/TrayIconArt.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace orvik {

QImage drawTrayImage(QSvgRenderer& mark, bool badged, const QColor& ink, qreal pixelRatio) {
  QSizeF source = mark.viewBoxF().size();
  // Also keeps the division below from meeting a zero size.
  if (!mark.isValid() || source.isEmpty()) return {};
  // The longer side becomes kTargetSize and the shape is kept: a 200 by 100 mark comes out twice
  // as wide as high.
  qreal factor = TrayIconArt::kTargetSize / std::max(source.width(), source.height());
  int w = static_cast<int>(std::lround(source.width() * factor));
  int h = static_cast<int>(std::lround(source.height() * factor));
  int width = badged ? w + TrayIconArt::kGap + TrayIconArt::kDot : w;

  QImage image(QSize(width, h) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(pixelRatio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  mark.render(&painter, QRectF(0, 0, w, h));
  // One ink for everything drawn: the mark keeps only its shape.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(QRectF(0, 0, width, h), ink);
  // The dot lies on transparent pixels, where the previous mode would paint nothing.
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (badged) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(QRectF(w + TrayIconArt::kGap, TrayIconArt::kDotInset, TrayIconArt::kDot,
                               TrayIconArt::kDot));
  }
  return image;
}

std::optional<TrayIconArt> makeTrayIcon(bool badged, const QColor& ink) {
  QSvgRenderer mark(QStringLiteral(":/orvik/OrvikMark.svg"));
  if (!mark.isValid()) return std::nullopt;
  TrayIconArt art;
  for (qreal ratio : {1.0, 2.0}) {
    QImage image = drawTrayImage(mark, badged, ink, ratio);
    // At ratio 1 pixels equal logical units, so this is the size to report.
    if (ratio == 1.0) art.size = image.size();
    // Both sizes go in as plain pixmaps: tray hosts pick the one that fits their panel.
    image.setDevicePixelRatio(1);
    art.icon.addPixmap(QPixmap::fromImage(image));
  }
  art.description = badged ? QStringLiteral("Orvik, update available") : QStringLiteral("Orvik");
  return art;
}

QColor trayInk(bool darkScheme, std::string_view currentDesktop) {
  bool gnomeShell = false;
  // Compares whole colon-separated entries: "ubuntu:GNOME" gives "ubuntu" (0 to 6), then "GNOME"
  // (7 to 12), which matches; start becomes 13 and the loop ends.
  for (std::size_t start = 0; start <= currentDesktop.size();) {
    std::size_t end = currentDesktop.find(':', start);
    if (end == std::string_view::npos) end = currentDesktop.size();
    if (currentDesktop.substr(start, end - start) == "GNOME") gnomeShell = true;
    start = end + 1;
  }
  bool darkPanel = darkScheme || gnomeShell;
  return darkPanel ? QColor(0xf2, 0xf2, 0xf2) : QColor(0x2e, 0x34, 0x36);
}

}  // namespace orvik
