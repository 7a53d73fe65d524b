#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <string_view>

class QSvgRenderer;

namespace orvik {

// The tray's picture of Orvik, drawn from the mark: its longer side 22 pixels; with an update
// pending, a dot of 5 sits 2 to the right of the mark with its top 1 below the image's top.
// Tray hosts neither tint images nor draw overlays for us, so the dot is part of the picture
// and the mark is drawn in one ink chosen for the panel. Main thread (uses QPainter on images).
struct TrayIconArt {
  static constexpr int kTargetSize = 22;
  static constexpr int kGap = 2;
  static constexpr int kDot = 5;
  static constexpr int kDotInset = 1;

  QIcon icon;           // 1x and 2x pixmaps
  QSize size;           // at 1x
  QString description;  // "Orvik" or "Orvik, update available"
};

// The mark scaled so its longer side is 22, in `ink`, with the dot when `badged`; at
// `pixelRatio` times that size. An invalid renderer gives a null image.
QImage drawTrayImage(QSvgRenderer& mark, bool badged, const QColor& ink, qreal pixelRatio = 1);

// The tray icon from Orvik's mark resource; nothing when the resource is missing.
std::optional<TrayIconArt> makeTrayIcon(bool badged, const QColor& ink);

// The ink that reads on the desktop's panel: light on a dark panel, dark on a light one.
// GNOME Shell's top bar is dark whatever the colour scheme.
QColor trayInk(bool darkScheme, std::string_view currentDesktop);

}  // namespace orvik
