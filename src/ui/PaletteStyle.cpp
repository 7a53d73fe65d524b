/*
 * Gathers the colours and fonts the palette is drawn with into one value: fixed colours chosen by
 * the dark flag, then a highlight colour and font sizes that do not depend on it.
 */
#include "ui/PaletteStyle.h"

#include <QApplication>
#include <QPalette>

namespace orvik {
namespace {

// Starts from the application's font to keep its family; the pixel size replaces the size that
// font had.
QFont font(int pixelSize, QFont::Weight weight = QFont::Normal) {
  QFont f = QApplication::font();
  f.setPixelSize(pixelSize);
  f.setWeight(weight);
  return f;
}

}  // namespace

PaletteStyle PaletteStyle::forAppearance(bool dark) {
  PaletteStyle s;
  s.dark = dark;
  if (dark) {
    s.background = QColor(38, 38, 42, 235);
    s.border = QColor(255, 255, 255, 40);
    s.primaryText = QColor(255, 255, 255, 235);
    s.secondaryText = QColor(255, 255, 255, 140);
    // 0.68 of 255 rounds to an alpha of 173, stronger than the secondary text's 140.
    s.markTint = QColor(255, 255, 255, qRound(0.68 * 255));
    s.divider = QColor(255, 255, 255, 30);
  } else {
    s.background = QColor(246, 246, 248, 240);
    s.border = QColor(0, 0, 0, 40);
    s.primaryText = QColor(0, 0, 0, 222);
    s.secondaryText = QColor(0, 0, 0, 128);
    s.markTint = s.secondaryText;
    s.divider = QColor(0, 0, 0, 28);
  }
  // The desktop's accent where its theme gives one; Qt's stock highlight otherwise.
  s.selectionFill = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
  s.selectedText = QColor(Qt::white);
  s.searchFont = font(22);
  s.titleFont = font(15);
  s.subtitleFont = font(13);
  s.hintFont = font(11);
  return s;
}

}  // namespace orvik
