#pragma once

#include <optional>
#include <string>
#include <vector>

#include "index/AppEntry.h"
#include "index/InfoPlist.h"

namespace orvik {

// Where application bundles are looked for: folders listed one level deep (plus one level of
// plain sub-folders), then single bundles that live outside them.
struct BundleLocations {
  std::vector<std::string> applicationFolders;
  std::vector<std::string> extraBundles;

  // The standard folders, ending with the user's own "Applications" in `home`.
  static BundleLocations standard(const std::string& home);
};

// The bundle's Info.plist: "Contents/Info.plist", else the wrapped bundle's. Only a dictionary
// with a string "CFBundleIdentifier" counts.
std::optional<InfoPlist> readInfoPlist(const std::string& bundle);

// Agents without a user interface declare "LSBackgroundOnly" (a boolean, or a string such as
// "YES" or "1").
bool isBackgroundOnly(const InfoPlist& plist);

// One application from its bundle folder; nothing for bundles that are not offered.
std::optional<AppEntry> appEntry(const std::string& bundle);

// Every application in `locations`, first identifier found winning, sorted by name. Only reads
// the file system: any thread.
std::vector<AppEntry> scanApplications(const BundleLocations& locations);

}  // namespace orvik
