#pragma once

#include <optional>
#include <string>

#include "platform/LoginItems.h"

namespace orvik::testing {

// A login item whose status the test sets. Registering moves it to enabled and unregistering to
// not registered, unless `failure` is set: then both fail with that text and nothing changes.
// Main thread.
class FakeLoginItems : public LoginItems {
 public:
  LoginItemStatus status() const override { return current; }
  std::optional<std::string> registerLoginItem() override {
    ++registrations;
    if (failure) return failure;
    current = LoginItemStatus::enabled;
    return std::nullopt;
  }
  std::optional<std::string> unregisterLoginItem() override {
    ++unregistrations;
    if (failure) return failure;
    current = LoginItemStatus::notRegistered;
    return std::nullopt;
  }
  bool runsFromInstalledLocation() const override { return installed; }
  void openStartupSettings() override { ++settingsOpened; }

  LoginItemStatus current = LoginItemStatus::notRegistered;
  bool installed = true;
  std::optional<std::string> failure;
  int registrations = 0;
  int unregistrations = 0;
  int settingsOpened = 0;
};

}  // namespace orvik::testing
