#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// Finds programs the way desktop launchers do before they start one: a name with a '/' is tried
// as a path, any other name in each folder of a PATH value. A program is found when it is
// executable and not a folder (so also a link to one, a script, or a device with an execute
// bit). Plain value; any thread. Only reads the file system.
class ProgramSearch {
 public:
  // `searchPath` is PATH's value, nothing when PATH is unset. Unset searches "/bin:/usr/bin:."
  // (the current folder last); an empty element stands for the current folder.
  explicit ProgramSearch(const std::optional<std::string>& searchPath);

  // Whether `program` is installed. The name ends at its first NUL, as a C string would.
  bool finds(std::string_view program) const;

 private:
  std::vector<std::string> folders_;  // "" is the current folder
  bool superuser_;
};

}  // namespace orvik
