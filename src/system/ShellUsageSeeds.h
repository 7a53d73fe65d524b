#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "stores/UsageSeeds.h"

namespace orvik {

// GNOME Shell's application state file: per desktop-file id, a usage score and when the
// application was last seen (Unix seconds). An id listed in several contexts gets the sum of
// its scores and the latest date. Entries without a date or with a score of 0 or less are left
// out; a missing or non-integer score counts as 1. Any thread.
std::map<std::string, LaunchStats> parseShellApplicationState(std::string_view xml);

// Seeds from that file at a given path; no file, no seeds. Main thread.
class ShellUsageSeeds : public UsageSeeds {
 public:
  explicit ShellUsageSeeds(std::filesystem::path stateFile) : stateFile_(std::move(stateFile)) {}
  std::map<std::string, LaunchStats> seedsFor(const std::vector<AppEntry>& apps) override;

 private:
  std::filesystem::path stateFile_;
};

}  // namespace orvik
