#pragma once

class QWidget;

namespace orvik {

// Raises `window` and gives it the focus. On X11 the request goes to the window manager as a
// pager's, which window managers honour even when the user was last busy in another program
// (an application's own request may be refused as focus stealing). Call it once the window is
// mapped. Main thread.
void activateOnX11(QWidget& window);

}  // namespace orvik
