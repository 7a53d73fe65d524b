/*
 * Turns the home folder, the data folder and the user-dirs text into one table of names,
 * locations, display paths and folded names. Defaults go in first, entries parsed from the text
 * then override them, and display paths and matches are derived last because they depend on the
 * final values. specialFolderTableFor supplies the text from disk, and locatedFolder picks one
 * folder's row out of the finished table.
 */
#include "stores/FolderTables.h"

#include <fstream>
#include <optional>

namespace orvik {
namespace {

// Ties a folder to the key parseUserDirs returns for it and to the name used when no entry exists.
// The two can differ: the key is "DOWNLOAD" while the default name is "Downloads".
struct XdgFolder {
  SpecialFolder folder;
  std::string_view key;
  std::string_view defaultName;
};

// The folders a user-dirs file can move and rename. Movies are called Videos on this desktop.
constexpr XdgFolder kXdgFolders[] = {
    {SpecialFolder::desktop, "DESKTOP", "Desktop"},
    {SpecialFolder::documents, "DOCUMENTS", "Documents"},
    {SpecialFolder::downloads, "DOWNLOAD", "Downloads"},
    {SpecialFolder::pictures, "PICTURES", "Pictures"},
    {SpecialFolder::music, "MUSIC", "Music"},
    {SpecialFolder::movies, "VIDEOS", "Videos"},
};

// Stops at one character so that the root stays "/": "/home/al//" becomes "/home/al", and "//"
// becomes "/".
std::string withoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/')
    path.remove_suffix(1);
  return std::string(path);
}

std::string lastComponent(std::string_view path) {
  auto slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Home written as "~". Only a whole leading folder counts: "/home/al" is no prefix of
// "/home/alice".
std::string shownPath(std::string_view location, std::string_view home) {
  auto p = withoutTrailingSlashes(location);
  auto h = withoutTrailingSlashes(home);
  if (p == h) return "~";
  // Home "/" already ends in the separator that the next test looks for after the prefix, so
  // "/srv" would fail there; here it becomes "~/srv".
  if (h == "/") return "~" + p;
  if (p.size() > h.size() && p.compare(0, h.size(), h) == 0 && p[h.size()] == '/') {
    return "~" + p.substr(h.size());
  }
  return p;
}

// The value of one user-dirs line after the opening quote: shell-style escapes resolved, up to
// the closing quote; nothing without one.
std::optional<std::string> quotedValue(std::string_view text) {
  std::string value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The character after a backslash is taken literally, so an escaped quote does not end the
    // value. A backslash at the very end has nothing to escape and is kept as text.
    if (text[i] == '\\' && i + 1 < text.size()) {
      value += text[++i];
    } else if (text[i] == '"') {
      return value;
    } else {
      value += text[i];
    }
  }
  return std::nullopt;
}

}  // namespace

std::map<std::string, std::string> parseUserDirs(std::string_view text, std::string_view home) {
  std::map<std::string, std::string> dirs;
  auto homePath = withoutTrailingSlashes(home);
  std::size_t lineStart = 0;
  // The last line needs no newline: its end is set to the text's size, which puts lineStart one
  // past it and ends the loop. Empty text makes one pass over an empty line.
  while (lineStart <= text.size()) {
    auto lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    auto line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;

    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
      line.remove_prefix(1);
    if (!line.starts_with("XDG_")) continue;
    auto nameEnd = line.find("_DIR");
    // "XDG_DIR" matches at 3 and "XDG__DIR" at 4, neither leaving a key; at 3 the subtraction
    // below would also wrap around.
    if (nameEnd == std::string_view::npos || nameEnd <= 4) continue;
    auto key = std::string(line.substr(4, nameEnd - 4));
    auto rest = line.substr(nameEnd + 4);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
      rest.remove_prefix(1);
    if (!rest.starts_with('=')) continue;
    rest.remove_prefix(1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
      rest.remove_prefix(1);
    if (!rest.starts_with('"')) continue;
    auto value = quotedValue(rest.substr(1));
    if (!value) continue;

    std::string path;
    // "$HOME" must be the whole value or be followed by a slash, so "$HOMEWORK/a" is not expanded.
    // With home "/home/al", "$HOME/Docs" becomes "/home/al/Docs".
    if (value->starts_with("$HOME") && (value->size() == 5 || (*value)[5] == '/')) {
      path = homePath + value->substr(5);
    } else if (value->starts_with('/')) {
      path = *value;
    } else {
      continue;
    }
    dirs[key] = withoutTrailingSlashes(path);
  }
  return dirs;
}

SpecialFolderTable buildSpecialFolderTable(std::string_view home, std::string_view dataHome,
                                           std::string_view userDirsText) {
  SpecialFolderTable table;
  table.home = withoutTrailingSlashes(home);
  // Empty for a root home, so that the joined defaults read "/Desktop" and not "//Desktop".
  auto base = table.home == "/" ? std::string() : table.home;
  auto data = withoutTrailingSlashes(dataHome);
  auto dirs = parseUserDirs(userDirsText, table.home);

  for (auto folder : kAllSpecialFolders)
    table.names[folder] = std::string(englishName(folder));
  table.locations[SpecialFolder::home] = table.home;
  for (const auto& xdg : kXdgFolders) {
    // The default name and location stand unless the text has an entry for this key.
    table.names[xdg.folder] = std::string(xdg.defaultName);
    table.locations[xdg.folder] = base + "/" + std::string(xdg.defaultName);
    auto named = dirs.find(std::string(xdg.key));
    if (named == dirs.end()) continue;
    table.locations[xdg.folder] = named->second;
    // A folder set to the home folder itself is switched off; it keeps its usual name.
    if (named->second != table.home) table.names[xdg.folder] = lastComponent(named->second);
  }
  table.locations[SpecialFolder::applications] = data + "/applications";
  table.locations[SpecialFolder::trash] = "trash:///";

  table.offered.assign(kAllSpecialFolders.begin(), kAllSpecialFolders.end());
  for (auto folder : kAllSpecialFolders) {
    // The trash is opened by its URL but shown where its files are.
    auto shown = folder == SpecialFolder::trash ? data + "/Trash" : table.locations[folder];
    table.displayPaths[folder] = shownPath(shown, table.home);
  }
  // Folding waits until the names are final, so matching works on "Schreibtisch" where the desktop
  // folder was renamed.
  for (auto folder : table.offered)
    table.matches[folder] = FuzzyText::fold(table.names[folder]);
  return table;
}

SpecialFolderTable specialFolderTableFor(const UserFolders& folders) {
  // A file that cannot be opened gives empty text, and the table then holds the defaults.
  std::ifstream in(userDirsFileIn(folders), std::ios::binary);
  std::string text = in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
  return buildSpecialFolderTable(folders.home.string(), folders.dataHome.string(), text);
}

// Lookups use at(), so a folder absent from the table throws std::out_of_range instead of yielding
// an empty row.
LocatedFolder locatedFolder(const SpecialFolderTable& table, SpecialFolder folder) {
  return {folder, table.names.at(folder), table.locations.at(folder),
          table.displayPaths.at(folder)};
}

}  // namespace orvik
