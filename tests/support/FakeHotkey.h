#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/HotkeyService.h"

namespace orvik::testing {

// Records registrations; `press` plays the registered shortcut. `refuse` makes the next
// registrations fail as a desktop that holds the keys would. Main thread.
class FakeHotkey : public HotkeyService {
 public:
  bool registerShortcut(const std::string& keys, std::function<void()> onKeyDown) override {
    registrations.push_back(keys);
    if (refuse) return false;
    keys_ = keys;
    onKeyDown_ = std::move(onKeyDown);
    return true;
  }
  // A recording is the user's word: noted, then registered the same way.
  bool chooseShortcut(const std::string& keys, std::function<void()> onKeyDown) override {
    choices.push_back(keys);
    return registerShortcut(keys, std::move(onKeyDown));
  }
  void unregisterShortcut() override {
    keys_.clear();
    onKeyDown_ = nullptr;
  }

  void press() {
    if (onKeyDown_) onKeyDown_();
  }
  const std::string& registeredKeys() const { return keys_; }

  std::vector<std::string> registrations;
  std::vector<std::string> choices;
  bool refuse = false;

 private:
  std::string keys_;
  std::function<void()> onKeyDown_;
};

}  // namespace orvik::testing
