/*
 * Checks the version text and the credit lines against their exact wording.
 */
#include "app/AboutInfo.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(AboutInfo, VersionTextReplacesEachMissingPartOnItsOwn) {
  EXPECT_EQ(versionText("1.2", "7"), "1.2 (7)");
  EXPECT_EQ(versionText("1.2", std::nullopt), "1.2 (?)");
  EXPECT_EQ(versionText(std::nullopt, "7"), "? (7)");
  EXPECT_EQ(versionText(std::nullopt, std::nullopt), "? (?)");
}

TEST(AboutInfo, CreditsNameArtworkHotkeyLibraryAndRatesSource) {
  auto credits = makeCredits();
  // Stops the test on a wrong count, so the indexing below stays in range.
  ASSERT_EQ(credits.size(), 3u);
  EXPECT_EQ(credits[0].label, "App icon");
  EXPECT_EQ(credits[1].label, "Global hotkey");
  EXPECT_EQ(credits[2].text, "Rates from the European Central Bank");
  EXPECT_EQ(credits[2].link, "https://www.ecb.europa.eu/stats/eurofxref/eurofxref-daily.xml");
  // Each credit needs a link; the label in the message tells which one lacks it.
  for (const auto& line : credits)
    EXPECT_TRUE(line.link.has_value()) << line.label;
}

}  // namespace
}  // namespace orvik
