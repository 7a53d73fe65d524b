#pragma once

#include <thread>

namespace orvik {

// Loads fontconfig's configuration on a thread of its own while the toolkit starts. Fontconfig
// parses every one of its configuration files at first use (some 6 ms), and the palette's first
// text would otherwise wait for that on the main thread; the toolkit takes far longer to start
// than this takes, and finds it done. Made before the application object, waited for once it is
// made and before any text is laid out.
class FontConfigWarmUp {
 public:
  FontConfigWarmUp();
  ~FontConfigWarmUp();
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  void wait();

 private:
  std::thread thread_;
};

}  // namespace orvik
