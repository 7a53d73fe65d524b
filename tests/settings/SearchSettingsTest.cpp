/*
 * Checks the rows and switches that SearchSettings shows for the providers held by a
 * ProviderCatalog. A provider runs only if both sides agree: Orvik's own switch, kept in the
 * defaults, and the desktop's switches, passed in by the test. Changes reach the listener whether
 * they start in SearchSettings or in the catalog.
 */
#include "settings/SearchSettings.h"

#include <gtest/gtest.h>

#include "settings/SettingsTexts.h"
#include "support/MemoryDefaults.h"

namespace orvik {
namespace {

using testing::MemoryDefaults;

// Only a GNOME provider gets a desktop id, made from its id; it is the link to the application
// entry that supplies a name and a path.
SearchProvider provider(std::string id, ProviderProtocol protocol, std::string name) {
  SearchProvider made;
  made.id = std::move(id);
  made.protocol = protocol;
  made.name = std::move(name);
  if (protocol == ProviderProtocol::gnome) made.desktopId = made.id + ".desktop";
  return made;
}

// The listener is set before the providers are, so changes may already be above zero when a test
// begins. Tests therefore compare with a count taken at their start.
struct SearchSettingsTest : ::testing::Test {
  SearchSettingsTest() {
    settings.setOnChange([this] { ++changes; });
    catalog.setFound({provider("calc", ProviderProtocol::gnome, ""),
                      provider("baloo", ProviderProtocol::krunner, "Desktop Search")},
                     {{"/apps/calc.desktop", "Calculator", "calc.desktop", {}}});
  }

  MemoryDefaults defaults;
  ProviderCatalog catalog{defaults};
  SearchSettings settings{catalog, defaults};
  int changes = 0;
};

TEST_F(SearchSettingsTest, RowsShowBothSwitches) {
  DesktopSearchSwitches switches;
  switches.krunnerEnabled = {{"baloo", false}};
  catalog.setDesktopSwitches(switches);
  auto rows = settings.rows();
  ASSERT_EQ(rows.size(), 2u);
  // This provider has no name of its own. "Calculator" and the path come from the application
  // entry whose id is calc.desktop.
  EXPECT_EQ(rows[0], (SearchSettings::Row{"calc", "Calculator", SettingsTexts::kGnomeProviderSource,
                                          "/apps/calc.desktop", true, true, ""}));
  // Off in KDE: shown off and locked, whatever Orvik's own switch says.
  EXPECT_EQ(rows[1],
            (SearchSettings::Row{"baloo", "Desktop Search", SettingsTexts::kKrunnerPluginSource, "",
                                 false, false, SettingsTexts::kOffInKdeSettings}));
  // The row is locked by the desktop, so the call must not reach Orvik's own switch, which still
  // allows the provider.
  settings.setProviderOn("baloo", false);
  EXPECT_TRUE(catalog.orvikAllows(catalog.providers()[1]));

  // One flag that turns off GNOME's providers, so the calc row goes off with its own note although
  // nothing was switched in Orvik.
  switches.disableExternal = true;
  catalog.setDesktopSwitches(switches);
  EXPECT_EQ(settings.rows()[0].note, SettingsTexts::kOffInGnomeSettings);
  EXPECT_FALSE(settings.rows()[0].on);
}

TEST_F(SearchSettingsTest, SwitchesAreStoredAndHeard) {
  int before = changes;
  settings.setProviderOn("calc", false);
  EXPECT_FALSE(settings.rows()[0].on);
  EXPECT_EQ(changes, before + 1);
  // Only calc was switched off, so baloo is the one still asked.
  EXPECT_TRUE(catalog.askedProviders().size() == 1);

  settings.setEnabled(false);
  EXPECT_FALSE(settings.enabled());
  EXPECT_EQ(defaults.stringValue(kSearchProvidersEnabledKey), "false");
  // The main switch empties the list without touching the switches of the single providers.
  EXPECT_TRUE(catalog.askedProviders().empty());
  EXPECT_EQ(changes, before + 2);

  // Providers coming and going are heard too; an unknown id changes nothing.
  catalog.setFound({}, {});
  EXPECT_EQ(changes, before + 3);
  settings.setProviderOn("calc", true);
  EXPECT_EQ(changes, before + 3);
  EXPECT_TRUE(settings.rows().empty());
}

}  // namespace
}  // namespace orvik
