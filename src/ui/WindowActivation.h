#pragma once

#include <string>

class QWidget;

namespace orvik {

// Gives `window` the keyboard, vouched for by the activation token of the request that summoned
// it, so a desktop that prevents focus stealing lets it take focus: the xdg-activation token
// under Wayland, the startup id's timestamp under X11. Without a token it asks as any window
// would. Main thread.
void activateWindow(QWidget& window, const std::string& activationToken);

}  // namespace orvik
