/*
 * Draws the palette's window and gives it rounded corners in one of two ways, chosen at
 * construction and kept in composited_. With blending, each paint clears the window and draws a
 * rounded shape over the transparency. Without it, the fill is forced opaque and each resize cuts
 * the window to a mask. Activation changes are passed on to the owner's callback.
 */
#include "ui/CommandPanel.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QString>

#include "app/PanelGeometry.h"
#include "platform/OpenWindows.h"

namespace orvik {

CommandPanel::CommandPanel(bool composited)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::NoDropShadowWindowHint),
      composited_(composited) {
  setWindowTitle(
      QString::fromUtf8(kPaletteWindowTitle.data(), static_cast<int>(kPaletteWindowTitle.size())));
  setAttribute(Qt::WA_TranslucentBackground, composited_);
  setAttribute(Qt::WA_ShowWithoutActivating, false);
  setAutoFillBackground(false);
  resize(static_cast<int>(PanelGeometry::kWidth),
         static_cast<int>(PanelGeometry::kSearchRowHeight));
  setFixedWidth(static_cast<int>(PanelGeometry::kWidth));
  // A Wayland compositor places windows itself; a tiling one (sway) floats a window whose
  // size is bounded on both axes instead of stretching it over the screen.
  setMinimumHeight(static_cast<int>(PanelGeometry::kSearchRowHeight));
}

bool CommandPanel::compositorPresent() {
  QString platform = QGuiApplication::platformName();
  if (platform.startsWith("wayland")) return true;
  if (platform != "xcb") return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* connection = x11->connection();
  // The screen number of DISPLAY (":0.1" is screen 1), which names the compositor's selection.
  QByteArray display = qgetenv("DISPLAY");
  int dot = display.lastIndexOf('.');
  // A dot counts only after the last colon: ":0.1" gives 1, ":0" has no dot and gives 0, and in
  // "box.local:0" the dot belongs to the host name, so the screen is 0 too.
  int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
  QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(screen);
  // The 1 means "only if it exists": when no client has ever named this selection the reply holds
  // XCB_ATOM_NONE, and no atom is created by asking. Replies are the caller's to free.
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, selection.size(), selection.constData()), nullptr);
  if (!atom) return false;
  bool present = false;
  if (atom->atom != XCB_ATOM_NONE) {
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    present = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
  }
  free(atom);
  return present;
}

void CommandPanel::setFill(const QColor& fill, const QColor& border) {
  fill_ = fill;
  border_ = border;
  // Without blending, the corners are cut away and the fill must be solid.
  if (!composited_) fill_.setAlpha(255);
  update();
}

void CommandPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (composited_) {
    // Source replaces the old pixels with transparent ones; under SourceOver, painting a
    // transparent colour would change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  QPainterPath shape;
  // Half a pixel inwards, the one-pixel pen centred on this path covers whole pixels and stays
  // inside the window on every side.
  shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
  p.fillPath(shape, fill_);
  p.setPen(QPen(border_, 1));
  p.drawPath(shape);
}

void CommandPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!composited_) {
    // The mask follows the full rectangle, not the inset path of paintEvent, so the straight edges
    // of the border are kept.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
  }
}

void CommandPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && onKeyChange_) onKeyChange_(isActiveWindow());
}

}  // namespace orvik
