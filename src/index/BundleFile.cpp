/*
 * Classifies paths by their extension and derives the name shown for an application bundle. It
 * works on the path's text alone and reads nothing from disk, so a plain file named like a bundle
 * passes too.
 */
#include "index/BundleFile.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace orvik {

namespace {

constexpr std::array<std::string_view, 20> kPackageExtensions = {
    ".app",      ".appex",       ".bundle", ".component", ".framework",
    ".kext",     ".mdimporter",  ".mpkg",   ".pkg",       ".plugin",
    ".prefpane", ".qlgenerator", ".rtfd",   ".saver",     ".service",
    ".wdgt",     ".xcodeproj",   ".xpc",    ".docset",    ".photoslibrary"};

// Changes only the ASCII letters A to Z, so the process's locale has no say and UTF-8 bytes pass
// through unchanged.
std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

}  // namespace

bool isBundlePath(const std::filesystem::path& path) {
  return path.extension() == ".app";
}

bool isPackagePath(const std::filesystem::path& path) {
  std::string extension = lowercase(path.extension().string());
  return std::find(kPackageExtensions.begin(), kPackageExtensions.end(), extension) !=
         kPackageExtensions.end();
}

std::string bundleDisplayName(const std::filesystem::path& bundle) {
  std::string name = bundle.filename().string();
  // A trailing slash leaves the file name empty: "/Applications/Tool.app/" then takes "Tool.app"
  // from the parent path.
  if (name.empty()) name = bundle.parent_path().filename().string();
  // The extension is hidden first, as a file browser does; a name that still ends in ".app"
  // then loses that too.
  constexpr std::string_view kSuffix = ".app";
  for (int pass = 0; pass < 2 && name.ends_with(kSuffix); ++pass)
    name.erase(name.size() - kSuffix.size());
  return name;
}

}  // namespace orvik
