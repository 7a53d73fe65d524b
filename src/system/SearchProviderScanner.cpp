/*
 * Lists the folders that may hold search provider files and reads the files in them into one
 * result. The folder list carries the precedence: the scan walks it front to back and lets the
 * first file with an id win, so callers must keep its order. Files that cannot be read or parsed
 * are collected with a reason and do not stop the scan.
 */
#include "system/SearchProviderScanner.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "index/DesktopEntryRules.h"
#include "index/SearchProviderFile.h"

namespace orvik {
namespace {

constexpr std::string_view kGnomeFolder = "gnome-shell/search-providers";
constexpr std::string_view kKrunnerFolder = "krunner/dbusplugins";

std::string_view suffixOf(ProviderProtocol protocol) {
  return protocol == ProviderProtocol::gnome ? ".ini" : ".desktop";
}

// The names of the regular files (or links to them) in `folder` that end in `suffix`, sorted.
std::vector<std::string> filesIn(const std::string& folder, std::string_view suffix) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return names;
  while (const dirent* entry = ::readdir(listing)) {
    std::string_view name = entry->d_name;
    // The size test drops a file named just ".ini" or ".desktop", whose id would be empty.
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) continue;
    bool isFile = entry->d_type == DT_REG;
    // Some file systems report no type, and a link's own type says nothing about its target.
    // stat() follows the link, so a dangling link or a link to a folder is left out.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      std::string path = folder + "/" + std::string(name);
      isFile = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
    if (isFile) names.emplace_back(name);
  }
  ::closedir(listing);
  // readdir() promises no order; sorting keeps the results the same from one scan to the next.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<SearchProviderFolder> searchProviderFolders(const DesktopEnvironment& environment) {
  auto gnome =
      dataSubfolders(environment.home, environment.dataHome, environment.dataDirs, kGnomeFolder);
  auto krunner =
      dataSubfolders(environment.home, environment.dataHome, environment.dataDirs, kKrunnerFolder);
  // Both lists come from the same data folders, in the same order.
  std::vector<SearchProviderFolder> folders;
  // Interleaves the lists as gnome[0], krunner[0], gnome[1], krunner[1], so the user's folders of
  // both protocols come before any system folder.
  for (std::size_t i = 0; i < gnome.size(); ++i) {
    folders.push_back({gnome[i], ProviderProtocol::gnome});
    if (i < krunner.size()) folders.push_back({krunner[i], ProviderProtocol::krunner});
  }
  return folders;
}

SearchProviderScan scanSearchProviders(const std::vector<SearchProviderFolder>& folders,
                                       const std::vector<std::string>& languages) {
  SearchProviderScan scan;
  std::set<std::string, std::less<>> claimed;
  std::string buffer;
  for (const auto& folder : folders) {
    std::string_view suffix = suffixOf(folder.protocol);
    for (const auto& name : filesIn(folder.path, suffix)) {
      std::string id = name.substr(0, name.size() - suffix.size());
      // The id is claimed before the file is read, which is what lets a broken file hide later
      // ones. Both protocols share the set: after "a.ini", an "a.desktop" in a later folder is
      // passed over.
      if (!claimed.insert(id).second) continue;
      std::string path = folder.path + "/" + name;
      auto text = readEntryFile(path.c_str(), buffer);
      if (!text) {
        scan.malformed.push_back({std::move(path), "it cannot be read"});
        continue;
      }
      auto reading = readSearchProviderFile(folder.protocol, name, *text, languages);
      switch (reading.outcome) {
        case SearchProviderReading::Outcome::provider:
          scan.providers.push_back(std::move(reading.provider));
          break;
        case SearchProviderReading::Outcome::malformed:
          scan.malformed.push_back({std::move(path), std::move(reading.reason)});
          break;
        // Neither listed nor reported, but its id stays claimed.
        case SearchProviderReading::Outcome::unsupported:
          break;
      }
    }
  }
  return scan;
}

}  // namespace orvik
