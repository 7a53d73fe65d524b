#pragma once

#include <functional>
#include <string>
#include <vector>

#include "index/AppEntry.h"

namespace orvik {

// Where the platform's applications come from: the folders that hold them (the ones to watch)
// and a full scan of them. `scanApplications` only reads files and may run on any thread.
struct AppSource {
  std::vector<std::string> applicationFolders;
  std::function<std::vector<AppEntry>()> scanApplications;
};

}  // namespace orvik
