#pragma once

#include <string>

namespace orvik {

// The general clipboard. Main thread.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Clears every earlier content, then puts `text` on the clipboard as plain text. True only when
  // the desktop took it: the copy is then Orvik's to offer.
  [[nodiscard]] virtual bool setString(const std::string& text) = 0;
};

}  // namespace orvik
