#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik {

// The two Info.plist values the application index needs. Any thread.
struct BundleInfo {
  std::optional<std::string> identifier;          // CFBundleIdentifier, when a string
  std::optional<bool> backgroundOnlyFlag;         // LSBackgroundOnly, when a boolean
  std::optional<std::string> backgroundOnlyText;  // LSBackgroundOnly, when a string

  // Nothing when `data` is not a property list whose top level is a dictionary.
  static std::optional<BundleInfo> read(std::string_view data);

  // The values from a full property-list parse.
  static std::optional<BundleInfo> readFully(std::string_view data);

  // The values from the plain XML most bundles carry, read without building the property list;
  // nothing when the text holds anything this reader does not handle (entities, comments, dates,
  // binary form...), which then goes to the full parse. Where it answers, it answers as that does.
  static std::optional<BundleInfo> readSimpleXml(std::string_view data);

  // As `readSimpleXml`, for the binary form with the plain objects Info.plists hold.
  static std::optional<BundleInfo> readSimpleBinary(std::string_view data);

  bool operator==(const BundleInfo&) const = default;
};

}  // namespace orvik
