#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orvik {

// What Orvik says about itself: its version and whose work it uses. Shared by the About dialog
// and the settings window's About tab. Pure values; any thread.

inline constexpr const char* kApplicationId = "org.orvik.Orvik";

// "0.1.0 (7)": the short version and the build number, each "?" when unknown.
std::string versionText(const std::optional<std::string>& shortVersion,
                        const std::optional<std::string>& buildNumber);

// This build's version text.
std::string versionText();

// One line of credits. `secondary` lines are drawn in the secondary text colour; a line with a
// link opens it when clicked.
struct CreditLine {
  std::string label;  // the row label in the settings tab: "App icon", "Global hotkey", ...
  std::string text;   // the line as the About dialog shows it
  std::optional<std::string> link;
  bool secondary = false;
  bool operator==(const CreditLine&) const = default;
};

// The three credit lines, in order: the artwork, the key-grab library, the rates source.
std::vector<CreditLine> makeCredits();

}  // namespace orvik
