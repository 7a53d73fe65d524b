#pragma once

#include <QColor>
#include <QFont>

namespace orvik {

// The palette's colours and text styles for a light or a dark desktop. A plain value; any thread.
struct PaletteStyle {
  bool dark = false;
  QColor background;     // the panel's fill, translucent where a compositor blends it
  QColor border;         // a hairline around the panel
  QColor primaryText;    // titles and the typed text
  QColor secondaryText;  // subtitles, placeholder, "No results"
  QColor markTint;       // the mark beside the field
  QColor divider;
  QColor selectionFill;  // the highlighted row
  QColor selectedText;   // text on the highlight
  QFont searchFont;      // the field
  QFont titleFont;       // row titles and "No results"
  QFont subtitleFont;
  QFont hintFont;

  static PaletteStyle forAppearance(bool dark);
};

}  // namespace orvik
