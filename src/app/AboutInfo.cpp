/*
 * Puts together the version text and the credits from compile-time constants; nothing here keeps
 * state.
 */
#include "app/AboutInfo.h"

namespace orvik {

std::string versionText(const std::optional<std::string>& shortVersion,
                        const std::optional<std::string>& buildNumber) {
  return shortVersion.value_or("?") + " (" + buildNumber.value_or("?") + ")";
}

std::string versionText() {
  std::optional<std::string> build;
  // An empty build number leaves `build` unset, so the two-argument overload writes "?" for it.
  // Passed on as an empty string it would give "0.1.0 ()" instead.
  if (std::string number = ORVIK_BUILD_NUMBER; !number.empty()) build = number;
  return versionText(std::string(ORVIK_VERSION), build);
}

std::vector<CreditLine> makeCredits() {
  return {
      {"App icon", "Icon \u201cOrvik spark\u201d by the Orvik developers, CC BY 3.0",
       ORVIK_HOMEPAGE, false},
      {"Global hotkey", "xcb-util-keysyms by the XCB developers",
       "https://gitlab.freedesktop.org/xorg/lib/libxcb-keysyms", true},
      {"Currency rates", "Rates from the European Central Bank",
       "https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml", true},
  };
}

}  // namespace orvik
