/*
 * Looks up the toggle keys and trims spaces and tabs, keeping an absent setting apart from a blank
 * one.
 */
#include "app/GlobalShortcut.h"

namespace orvik {

std::string GlobalShortcut::togglePaletteKeys(const Defaults& defaults) {
  auto keys = defaults.stringValue(kName);
  if (!keys) return std::string(kDefaultKeys);
  auto first = keys->find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  auto last = keys->find_last_not_of(" \t");
  return keys->substr(first, last - first + 1);
}

}  // namespace orvik
