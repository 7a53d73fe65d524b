/*
 * Maps each settings tab to its label and to its raw name, and a raw name back to its tab. The way
 * back searches kAllSettingsTabs with rawValue(), so a new tab must be added to that array to be
 * found.
 */
#include "settings/SettingsTab.h"

namespace orvik {

std::string_view title(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::general:
      return "General";
    case SettingsTab::quicklinks:
      return "Quicklinks";
    case SettingsTab::search:
      return "Search";
    case SettingsTab::insights:
      return "Insights";
    case SettingsTab::about:
      return "About";
  }
  return "General";
}

std::string_view rawValue(SettingsTab tab) {
  switch (tab) {
    case SettingsTab::general:
      return "general";
    case SettingsTab::quicklinks:
      return "quicklinks";
    case SettingsTab::search:
      return "search";
    case SettingsTab::insights:
      return "insights";
    case SettingsTab::about:
      return "about";
  }
  return "general";
}

std::optional<SettingsTab> settingsTabFromRawValue(std::string_view raw) {
  for (SettingsTab tab : kAllSettingsTabs) {
    // The comparison is case-sensitive: "search" gives the Search tab, "Search" gives nullopt.
    if (rawValue(tab) == raw) return tab;
  }
  return std::nullopt;
}

}  // namespace orvik
