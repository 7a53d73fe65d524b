/*
 * Lists the special folders and maps each to a lower-case key word and an English display name,
 * all at compile time if wanted. The names are views of string literals, so they stay valid for
 * the whole run.
 */
#pragma once

#include <array>
#include <string_view>

namespace orvik {

// The special folders the palette offers, in the order it considers them. Raw values appear in
// stored keys ("folder:downloads") and must not change.
enum class SpecialFolder {
  home,
  desktop,
  documents,
  downloads,
  pictures,
  music,
  movies,
  applications,
  trash,
};

// A new folder has to be added here by hand and the size raised with it. Too many initializers
// fail to compile, but too few leave the last places zero, which is `home` again.
inline constexpr std::array<SpecialFolder, 9> kAllSpecialFolders = {
    SpecialFolder::home,      SpecialFolder::desktop,      SpecialFolder::documents,
    SpecialFolder::downloads, SpecialFolder::pictures,     SpecialFolder::music,
    SpecialFolder::movies,    SpecialFolder::applications, SpecialFolder::trash,
};

constexpr std::string_view rawValue(SpecialFolder folder) {
  // With no default label, compilers can warn when a new folder has no case.
  switch (folder) {
    case SpecialFolder::home:
      return "home";
    case SpecialFolder::desktop:
      return "desktop";
    case SpecialFolder::documents:
      return "documents";
    case SpecialFolder::downloads:
      return "downloads";
    case SpecialFolder::pictures:
      return "pictures";
    case SpecialFolder::music:
      return "music";
    case SpecialFolder::movies:
      return "movies";
    case SpecialFolder::applications:
      return "applications";
    case SpecialFolder::trash:
      return "trash";
  }
  // Reached only by a value that is no enumerator, such as one cast from the number 9.
  return "home";
}

// The English name, used where no localized name is known.
constexpr std::string_view englishName(SpecialFolder folder) {
  switch (folder) {
    case SpecialFolder::home:
      return "Home";
    case SpecialFolder::desktop:
      return "Desktop";
    case SpecialFolder::documents:
      return "Documents";
    case SpecialFolder::downloads:
      return "Downloads";
    case SpecialFolder::pictures:
      return "Pictures";
    case SpecialFolder::music:
      return "Music";
    case SpecialFolder::movies:
      return "Movies";
    case SpecialFolder::applications:
      return "Applications";
    case SpecialFolder::trash:
      return "Trash";
  }
  // The same fallback as in `rawValue`, so both names agree for such a value.
  return "Home";
}

}  // namespace orvik
