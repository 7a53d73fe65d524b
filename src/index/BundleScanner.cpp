/*
 * Turns folders of application bundles into the sorted list of applications. For each bundle
 * found, the property list is loaded into memory, reduced to the identifier and the
 * background-only setting, and made into an entry that the builder keeps unless its identifier
 * came earlier. Folder order and the sorted listings therefore decide which of two copies wins.
 * Files and folders that cannot be read are passed over without an error, so a scan gives whatever
 * it could reach.
 */
#include "index/BundleScanner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <filesystem>

#include "index/AppIndexBuilder.h"
#include "index/BundleFile.h"
#include "index/BundleInfo.h"

namespace orvik {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxInfoPlistBytes = 4 * 1024 * 1024;

std::optional<std::string> readSmallFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> data;
  struct stat info {};
  // Checked on the open descriptor, so the type and size belong to the file that is then read,
  // even if the path is replaced meanwhile. An empty regular file gives an empty string, not
  // nothing.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::size_t>(info.st_size) <= kMaxInfoPlistBytes) {
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      // An error or a file that has shrunk ends the loop; the bytes read so far are kept and left
      // for the parser to judge.
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    data = std::move(bytes);
  }
  ::close(fd);
  return data;
}

// The folder's entries, sorted by name so that a scan of unchanged folders gives the same
// result whatever order the file system lists them in.
std::vector<fs::directory_entry> listFolder(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return entries;
  for (fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) break;
    entries.push_back(*it);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

void addBundle(AppIndexBuilder& builder, const fs::path& bundle) {
  if (auto entry = appEntry(bundle.string())) builder.add(std::move(*entry));
}

}  // namespace

BundleLocations BundleLocations::standard(const std::string& home) {
  // The order matters: a copy in the system-wide folders wins over one with the same identifier in
  // the user's own.
  return BundleLocations{
      {"/Applications", "/System/Applications", "/System/Applications/Utilities",
       "/System/Library/CoreServices/Applications", (fs::path(home) / "Applications").string()},
      {"/System/Library/CoreServices/Finder.app"}};
}

std::optional<InfoPlist> readInfoPlist(const std::string& bundle) {
  for (const char* candidate : {"Contents/Info.plist", "WrappedBundle/Info.plist"}) {
    auto data = readSmallFile(fs::path(bundle) / candidate);
    if (!data) continue;
    auto plist = InfoPlist::parse(*data);
    // A list without the identifier does not end the search; the wrapped bundle's is tried next.
    if (plist && plist->string("CFBundleIdentifier")) return plist;
  }
  return std::nullopt;
}

namespace {

bool isBackgroundOnly(const BundleInfo& info) {
  if (info.backgroundOnlyFlag) return *info.backgroundOnlyFlag;
  if (info.backgroundOnlyText) {
    std::string lower = *info.backgroundOnlyText;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // So "YES" counts, while "no" or an empty string does not.
    return lower == "1" || lower == "true" || lower == "yes";
  }
  return false;
}

}  // namespace

bool isBackgroundOnly(const InfoPlist& plist) {
  return isBackgroundOnly(BundleInfo{std::nullopt, plist.boolean("LSBackgroundOnly"),
                                     plist.string("LSBackgroundOnly")});
}

std::optional<AppEntry> appEntry(const std::string& bundle) {
  // As readInfoPlist and isBackgroundOnly decide, reading only the two values needed.
  for (const char* candidate : {"Contents/Info.plist", "WrappedBundle/Info.plist"}) {
    auto data = readSmallFile(fs::path(bundle) / candidate);
    if (!data) continue;
    auto info = BundleInfo::read(*data);
    if (!info || !info->identifier) continue;
    // Ends the search: the second candidate is not consulted once the first describes a
    // background-only bundle.
    if (isBackgroundOnly(*info)) return std::nullopt;
    return makeAppEntry(bundle, bundleDisplayName(bundle), std::move(*info->identifier));
  }
  return std::nullopt;
}

std::vector<AppEntry> scanApplications(const BundleLocations& locations) {
  AppIndexBuilder builder;
  for (const auto& folder : locations.applicationFolders) {
    for (const auto& entry : listFolder(folder)) {
      // Tested first, because a bundle is itself a folder and would otherwise be passed over as a
      // package.
      if (isBundlePath(entry.path())) {
        addBundle(builder, entry.path());
        continue;
      }
      // A plain folder (a vendor's, or Utilities) is searched one level down; packages are not.
      std::error_code error;
      if (!entry.is_directory(error) || error || isPackagePath(entry.path())) continue;
      for (const auto& inner : listFolder(entry.path())) {
        if (isBundlePath(inner.path())) addBundle(builder, inner.path());
      }
    }
  }
  // These come last, so a copy found in the folders wins over them.
  for (const auto& bundle : locations.extraBundles)
    addBundle(builder, bundle);
  return std::move(builder).build();
}

}  // namespace orvik
