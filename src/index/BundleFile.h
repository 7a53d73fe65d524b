#pragma once

#include <filesystem>
#include <string>

namespace orvik {

// True when the path's extension is exactly "app": the only entries taken as applications.
bool isBundlePath(const std::filesystem::path& path);

// True when the path's extension marks a package (a folder shown as one file: applications,
// plug-ins, frameworks...), in any letter case. Packages are never searched as folders.
bool isPackagePath(const std::filesystem::path& path);

// The name a file browser shows for a bundle: its file name without the ".app" extension, and
// without a further ".app" the remaining name may end with ("Tool.app.app" shows as "Tool").
std::string bundleDisplayName(const std::filesystem::path& bundle);

}  // namespace orvik
