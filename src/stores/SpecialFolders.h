#pragma once

#include <map>
#include <string>
#include <vector>

#include "palette/FuzzyText.h"
#include "stores/SpecialFolder.h"

namespace orvik {

// Process-wide folder tables, built once on first use and never refreshed while Orvik runs.
// Main thread (the first use must not race).

// The folders this desktop can offer, in their fixed order.
const std::vector<SpecialFolder>& offeredFolders();
// The folder's localized name; the English name where the desktop gives none.
const std::string& localizedName(SpecialFolder folder);
// Where the folder is: an absolute path, or a URL such as "trash:///".
std::string folderURL(SpecialFolder folder);
// The location as shown to the user, with the home folder written "~".
std::string displayPath(SpecialFolder folder);
// The localized names folded for the matcher.
const std::map<SpecialFolder, FuzzyText>& folderMatches();

}  // namespace orvik
