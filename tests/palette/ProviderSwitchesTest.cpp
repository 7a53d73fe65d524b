/*
 * Tests the rules for which search providers may run, how many rows they get and in what order
 * they come. The desktop's own switches reach desktopAllows and orderedProviders as a
 * DesktopSearchSwitches value, while orvik's settings are read from a MemoryDefaults store. The
 * two sources are tested apart: a provider allowed by one says nothing here about the other. The
 * two helpers build providers with just the fields these rules look at.
 */
#include "palette/ProviderSwitches.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/MemoryDefaults.h"

namespace orvik {
namespace {

using ::testing::ElementsAre;
using testing::MemoryDefaults;

// The desktop ID is separate from the id because GNOME's lists and sort order name providers by
// desktop file: "calc.desktop" switches off the provider whose id is "calc".
SearchProvider gnomeProvider(std::string id, std::string desktopId, std::string name = "",
                             bool defaultDisabled = false) {
  SearchProvider provider;
  provider.id = std::move(id);
  provider.protocol = ProviderProtocol::gnome;
  provider.desktopId = std::move(desktopId);
  provider.name = std::move(name);
  provider.defaultDisabled = defaultDisabled;
  return provider;
}

// Leaves desktopId untouched: KRunner's switches are looked up by the plugin id, as in
// krunnerEnabled below.
SearchProvider krunnerProvider(std::string id, std::string name = "",
                               bool defaultDisabled = false) {
  SearchProvider provider;
  provider.id = std::move(id);
  provider.protocol = ProviderProtocol::krunner;
  provider.name = std::move(name);
  provider.defaultDisabled = defaultDisabled;
  return provider;
}

TEST(ProviderSwitchesTest, TheDesktopsSettingsDecide) {
  auto calc = gnomeProvider("calc", "calc.desktop");
  auto hidden = gnomeProvider("hidden", "hidden.desktop", "", true);
  auto baloo = krunnerProvider("baloo");
  auto quiet = krunnerProvider("quiet", "", true);
  DesktopSearchSwitches none;
  DesktopSearchSwitches external;
  // Turning external providers off is stronger than the enabled list: "hidden.desktop" is enabled
  // here and still must not be allowed.
  external.disableExternal = true;
  external.enabled = {"hidden.desktop"};
  DesktopSearchSwitches lists;
  // "hidden.desktop" stands in both lists on purpose. For a provider that is off by default the
  // enabled list decides, so it is expected to be allowed.
  lists.disabled = {"calc.desktop", "hidden.desktop"};
  lists.enabled = {"hidden.desktop"};
  DesktopSearchSwitches krunner;
  // An explicit value overrides the provider's default in both directions: baloo goes from on to
  // off, quiet from off to on.
  krunner.krunnerEnabled = {{"baloo", false}, {"quiet", true}};
  // GNOME's lists name apps, not plugin ids: they leave KRunner's plugins alone.
  DesktopSearchSwitches gnomeNamesKrunnerIds;
  gnomeNamesKrunnerIds.disableExternal = true;
  gnomeNamesKrunnerIds.disabled = {"baloo"};

  // The table holds references, so the providers and switches above must stay alive until the loop
  // ends.
  struct Case {
    const char* label;
    const SearchProvider& provider;
    const DesktopSearchSwitches& switches;
    bool allowed;
  } cases[] = {
      {"gnome, no settings", calc, none, true},
      {"gnome default-disabled, no settings", hidden, none, false},
      {"gnome, external off", calc, external, false},
      {"gnome default-disabled and enabled, external off", hidden, external, false},
      {"gnome in disabled", calc, lists, false},
      {"gnome default-disabled in enabled", hidden, lists, true},
      {"krunner, no settings", baloo, none, true},
      {"krunner default-disabled, no settings", quiet, none, false},
      {"krunner switched off", baloo, krunner, false},
      {"krunner default-disabled switched on", quiet, krunner, true},
      {"krunner under GNOME's settings", baloo, gnomeNamesKrunnerIds, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(desktopAllows(c.provider, c.switches), c.allowed) << c.label;
}

TEST(ProviderSwitchesTest, OrvikSettingsReadAbsentAsOn) {
  MemoryDefaults defaults;
  auto calc = gnomeProvider("calc", "calc.desktop");
  auto baloo = krunnerProvider("baloo");
  EXPECT_TRUE(searchProvidersEnabled(defaults));
  EXPECT_TRUE(orvikAllows(calc, defaults));

  // The switch is kept per provider: turning calc off must leave baloo on.
  setOrvikAllows(calc, defaults, false);
  EXPECT_FALSE(orvikAllows(calc, defaults));
  EXPECT_TRUE(orvikAllows(baloo, defaults));
  setOrvikAllows(calc, defaults, true);
  EXPECT_TRUE(orvikAllows(calc, defaults));

  defaults.setBool(kSearchProvidersEnabledKey, false);
  EXPECT_FALSE(searchProvidersEnabled(defaults));
  // Replaces the false stored under the same key. A setting written as the text "true" must read
  // as on, just like a boolean.
  defaults.setString(kSearchProvidersEnabledKey, "true");
  EXPECT_TRUE(searchProvidersEnabled(defaults));
}

TEST(ProviderSwitchesTest, RowsPerProviderAreAWholeNumberFromOneToTen) {
  struct Case {
    // nullopt leaves the key unwritten, which is a different case from storing an empty string,
    // though both give the default of 3.
    std::optional<std::string> stored;
    std::size_t rows;
  } cases[] = {
      {std::nullopt, 3}, {"1", 1},   {"10", 10}, {"5", 5},    {"0", 3}, {"11", 3},
      {"-2", 3},         {"2.5", 3}, {"4.0", 4}, {"many", 3}, {"", 3},
  };
  // Values out of range fall back to 3 and are not clamped: "11" gives 3, not 10, and "-2" gives
  // 3, not 1. "4.0" counts because its value is whole; "2.5" does not.
  for (const auto& c : cases) {
    MemoryDefaults defaults;
    if (c.stored) defaults.setString(kSearchProviderRowsKey, *c.stored);
    EXPECT_EQ(searchProviderRows(defaults), c.rows) << c.stored.value_or("(absent)");
  }
}

TEST(ProviderSwitchesTest, GnomesSortOrderComesFirstThenNames) {
  DesktopSearchSwitches switches;
  // An entry that matches no provider, such as "missing.desktop", is passed over, so Nautilus and
  // Calculator take the first two places.
  switches.sortOrder = {"org.gnome.Nautilus.desktop", "missing.desktop",
                        "org.gnome.Calculator.desktop"};
  auto ordered = orderedProviders(
      {
          krunnerProvider("zeta", "zeta"),
          gnomeProvider("calc", "org.gnome.Calculator.desktop", "Calculator"),
          gnomeProvider("chars", "org.gnome.Characters.desktop", "Characters"),
          krunnerProvider("b-second", "Files"),
          gnomeProvider("files", "org.gnome.Nautilus.desktop", "Files"),
          krunnerProvider("a-first", "Files"),
          krunnerProvider("item10", "Item 10"),
          krunnerProvider("item9", "Item 9"),
          krunnerProvider("apps", "apps"),
      },
      switches);
  // The ids are compared because three providers are named "Files" and names could not tell them
  // apart.
  std::vector<std::string> ids;
  for (const auto& provider : ordered)
    ids.push_back(provider.id);
  // Names compare without case and with numbers by value; equal names go by id.
  EXPECT_THAT(ids, ElementsAre("files", "calc", "apps", "chars", "a-first", "b-second", "item9",
                               "item10", "zeta"));
}

}  // namespace
}  // namespace orvik
