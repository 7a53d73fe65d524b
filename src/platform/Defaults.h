#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik {

// The user's settings, keyed by name. Values are stored as text; the typed readers below give
// every implementation the same conversions. Main thread.
class Defaults {
 public:
  virtual ~Defaults() = default;
  virtual std::optional<std::string> stringValue(std::string_view key) const = 0;
  virtual void setString(std::string_view key, std::string value) = 0;
  virtual void remove(std::string_view key) = 0;

  // Absent reads false; "true", "yes" (any case) or a non-zero number read true.
  bool boolValue(std::string_view key) const;
  // Absent gives nothing; a numeric text converts, any other text reads 0.
  std::optional<double> doubleValue(std::string_view key) const;

  void setBool(std::string_view key, bool value) { setString(key, value ? "true" : "false"); }
  void setDouble(std::string_view key, double value);
};

}  // namespace orvik
