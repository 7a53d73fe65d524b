#pragma once

#include <string>
#include <vector>

#include "platform/SearchProviders.h"
#include "system/DesktopEntryScanner.h"

namespace orvik {

// A folder that holds search provider files of one protocol.
struct SearchProviderFolder {
  std::string path;
  ProviderProtocol protocol = ProviderProtocol::gnome;

  bool operator==(const SearchProviderFolder&) const = default;
};

// What a scan of the provider folders found.
struct SearchProviderScan {
  // A file that was skipped because it is broken, and why.
  struct Problem {
    std::string path;
    std::string reason;

    bool operator==(const Problem&) const = default;
  };

  std::vector<SearchProvider> providers;  // in the order found
  std::vector<Problem> malformed;

  bool operator==(const SearchProviderScan&) const = default;
};

// gnome-shell/search-providers/ and krunner/dbusplugins/ in the user's data folder, then in each
// system data folder: the order in which a provider's file takes precedence. Folders that do not
// exist are listed too, so that a watch sees them appear.
std::vector<SearchProviderFolder> searchProviderFolders(const DesktopEnvironment& environment);

// The providers described by the files directly in `folders`, read in that order and by file
// name within a folder. The first file with an id decides for that id, even when it is broken or
// for another version, as a user's own copy of a desktop entry hides the system one. KRunner
// names are the translation for the first of `languages` they have. Only reads files: any thread.
SearchProviderScan scanSearchProviders(const std::vector<SearchProviderFolder>& folders,
                                       const std::vector<std::string>& languages);

}  // namespace orvik
