#pragma once

namespace orvik {

// Names the running QApplication as Orvik for the desktop (its name, desktop-file ID and icon)
// and picks the icon theme symbols come from outside a full desktop. Call right after creating
// the application object; main thread.
void setUpApplication();

}  // namespace orvik
