#pragma once

#include "platform/Pasteboard.h"

namespace orvik {

// The desktop clipboard through Qt. Needs a QGuiApplication. Main thread.
class QtPasteboard : public Pasteboard {
 public:
  void setString(const std::string& text) override;
};

}  // namespace orvik
