#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace orvik {

// The settings window's tabs, in the order the window shows them.
enum class SettingsTab { general, quicklinks, search, insights, about };

inline constexpr std::array<SettingsTab, 5> kAllSettingsTabs = {
    SettingsTab::general, SettingsTab::quicklinks, SettingsTab::search, SettingsTab::insights,
    SettingsTab::about};

// "General", "Quicklinks", ...: the tab's label and the window's title while it is selected.
std::string_view title(SettingsTab tab);
// "general", "quicklinks", ...: how `orvik settings` names a tab.
std::string_view rawValue(SettingsTab tab);
// Only the exact raw values name a tab.
std::optional<SettingsTab> settingsTabFromRawValue(std::string_view raw);

}  // namespace orvik
