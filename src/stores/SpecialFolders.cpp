/*
 * Derives names, paths and match texts for the fixed list of folders. The list, the names and the
 * folded names are function-local statics, the last built from the other two, while paths are put
 * together from HOME on each call.
 */
#include "stores/SpecialFolders.h"

#include <cstdlib>

namespace orvik {
namespace {

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  return home ? home : "/";
}

}  // namespace

const std::vector<SpecialFolder>& offeredFolders() {
  static const std::vector<SpecialFolder> folders(kAllSpecialFolders.begin(), kAllSpecialFolders.end());
  return folders;
}

const std::string& localizedName(SpecialFolder folder) {
  static const std::map<SpecialFolder, std::string> names = [] {
    std::map<SpecialFolder, std::string> table;
    for (auto f : kAllSpecialFolders) table[f] = std::string(englishName(f));
    return table;
  }();
  // `at` throws for a folder that is not in kAllSpecialFolders.
  return names.at(folder);
}

std::string folderURL(SpecialFolder folder) {
  if (folder == SpecialFolder::home) return homeFolder();
  return homeFolder() + "/" + std::string(englishName(folder));
}

std::string displayPath(SpecialFolder folder) {
  auto path = folderURL(folder);
  auto home = homeFolder();
  // With home "/home/me", the path "/home/me/X" becomes "~/X" and the home folder itself "~".
  if (path.rfind(home, 0) == 0) return "~" + path.substr(home.size());
  return path;
}

const std::map<SpecialFolder, FuzzyText>& folderMatches() {
  static const std::map<SpecialFolder, FuzzyText> matches = [] {
    std::map<SpecialFolder, FuzzyText> table;
    for (auto f : offeredFolders()) table[f] = FuzzyText::fold(localizedName(f));
    return table;
  }();
  return matches;
}

}  // namespace orvik
