/*
 * Keeps string settings in a map owned by the object, so they vanish with it.
 */
#pragma once

#include <map>
#include <string>

#include "platform/Defaults.h"

namespace orvik::testing {

class MemoryDefaults : public Defaults {
 public:
  std::optional<std::string> stringValue(std::string_view key) const override {
    auto it = values_.find(std::string(key));
    // A key never set gives nullopt, while one set to an empty string gives that string.
    if (it == values_.end()) return std::nullopt;
    return it->second;
  }
  void setString(std::string_view key, std::string value) override {
    values_[std::string(key)] = std::move(value);
  }
  void remove(std::string_view key) override { values_.erase(std::string(key)); }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace orvik::testing
