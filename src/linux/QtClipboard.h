#pragma once

#include "platform/Clipboard.h"

namespace orvik {

// The desktop clipboard through Qt. Needs a QGuiApplication. Main thread. On Wayland the
// compositor takes a selection only from the window that has the keyboard, so copy before the
// palette hides; Qt keeps offering it after that.
class QtClipboard : public Clipboard {
 public:
  bool setString(const std::string& text) override;
};

}  // namespace orvik
