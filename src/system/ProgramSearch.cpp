#include "system/ProgramSearch.h"

#include <sys/stat.h>
#include <unistd.h>

namespace orvik {
namespace {

constexpr std::string_view kUnsetSearchPath = "/bin:/usr/bin:.";

// Whether `path` can be run and is not a folder. For the superuser access() grants execution to
// any file, so there an execute bit must also be set.
bool isRunnable(const std::string& path, bool superuser) {
  if (::access(path.c_str(), X_OK) != 0) return false;
  struct stat info {};
  // The file may vanish between the two calls; then only the access() answer is known.
  if (::stat(path.c_str(), &info) != 0) return !superuser;
  if (S_ISDIR(info.st_mode)) return false;
  return !superuser || (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

}  // namespace

ProgramSearch::ProgramSearch(const std::optional<std::string>& searchPath)
    : superuser_(::getuid() == 0) {
  std::string_view path = searchPath ? std::string_view(*searchPath) : kUnsetSearchPath;
  path = path.substr(0, path.find('\0'));
  for (;;) {
    auto colon = path.find(':');
    folders_.emplace_back(path.substr(0, colon));
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
}

bool ProgramSearch::finds(std::string_view program) const {
  program = program.substr(0, program.find('\0'));
  if (program.find('/') != std::string_view::npos)
    return isRunnable(std::string(program), superuser_);
  std::string candidate;
  for (const auto& folder : folders_) {
    candidate.assign(folder);
    if (!folder.empty()) candidate += '/';
    candidate += program;
    if (isRunnable(candidate, superuser_)) return true;
  }
  return false;
}

}  // namespace orvik
