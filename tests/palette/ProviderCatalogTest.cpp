/*
 * Follows search providers through ProviderCatalog, from a scan to the list that is actually
 * asked. setFound takes the providers together with the installed apps that name them; desktop
 * switches and Orvik's own then decide which go from providers() into askedProviders(). Observers
 * are told when the outcome differs, and the fixture counts those calls, so the tests can tell a
 * real change from a repeated one. Settings live in memory and outlast a single catalog, which
 * lets a second one read them.
 */
#include "palette/ProviderCatalog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/MemoryDefaults.h"

namespace orvik {
namespace {

using ::testing::ElementsAre;
using testing::MemoryDefaults;

// Leaves name and icon empty on purpose: the catalog has to fill them from the app with this
// desktop-file ID.
SearchProvider gnomeProvider(std::string id, std::string desktopId) {
  SearchProvider provider;
  provider.id = std::move(id);
  provider.protocol = ProviderProtocol::gnome;
  provider.desktopId = std::move(desktopId);
  return provider;
}

// Brings its own name and icon and has no desktop-file ID, so no app is needed to describe it.
SearchProvider krunnerProvider(std::string id, std::string name, std::string icon = "") {
  SearchProvider provider;
  provider.id = std::move(id);
  provider.protocol = ProviderProtocol::krunner;
  provider.name = std::move(name);
  provider.iconName = std::move(icon);
  return provider;
}

AppEntry app(std::string path, std::string name, std::string desktopFileID) {
  return AppEntry{std::move(path), std::move(name), std::move(desktopFileID), {}};
}

// Keeps the order of the list, so comparisons check sorting as well as membership.
std::vector<std::string> idsOf(const std::vector<SearchProvider>& providers) {
  std::vector<std::string> ids;
  for (const auto& provider : providers)
    ids.push_back(provider.id);
  return ids;
}

class ProviderCatalogTest : public ::testing::Test {
 protected:
  ProviderCatalogTest() {
    // Registered before anything is found, so `changes` also counts the first setFound. Being the
    // first observer, it is told before those a test adds.
    token = catalog.addObserver([this] { ++changes; });
  }

  // Declared before the catalog because the catalog is constructed on it; members are built in
  // this order and destroyed in reverse.
  MemoryDefaults defaults;
  ProviderCatalog catalog{defaults};
  std::size_t token = 0;
  int changes = 0;
};

TEST_F(ProviderCatalogTest, GnomeProvidersTakeTheirAppsNameAndIcon) {
  catalog.setFound(
      {gnomeProvider("calc", "org.gnome.Calculator.desktop"), gnomeProvider("gone", "gone.desktop"),
       krunnerProvider("baloo", "Desktop Search", "baloo"),
       krunnerProvider("baloo", "A later copy")},
      {app("/usr/share/applications/org.gnome.Calculator.desktop", "Calculator",
           "org.gnome.Calculator.desktop")});
  const auto& providers = catalog.providers();
  // The order is that of the shown names, Calculator, Desktop Search, gone.desktop, not that of
  // the scan. Of the two entries with id "baloo" the first one found is kept.
  ASSERT_THAT(idsOf(providers), ElementsAre("calc", "baloo", "gone"));
  EXPECT_EQ(providers[0].name, "Calculator");
  // The icon is given as the path of the app's desktop file.
  EXPECT_EQ(providers[0].iconName, "/usr/share/applications/org.gnome.Calculator.desktop");
  EXPECT_EQ(providers[1].name, "Desktop Search");
  EXPECT_EQ(providers[1].iconName, "baloo");
  // An app that is not installed: its desktop-file ID stands for the name.
  EXPECT_EQ(providers[2].name, "gone.desktop");
  EXPECT_EQ(providers[2].iconName, "");
  EXPECT_EQ(changes, 1);

  // The same scan again changes nothing; a renamed app does.
  catalog.setFound(
      {gnomeProvider("calc", "org.gnome.Calculator.desktop")},
      {app("/a/org.gnome.Calculator.desktop", "Calculator", "org.gnome.Calculator.desktop")});
  // This scan did differ from the first: two providers are gone and the app's path has moved. The
  // repeat that follows is equal in everything, so the count stays at 2.
  EXPECT_EQ(changes, 2);
  catalog.setFound(
      {gnomeProvider("calc", "org.gnome.Calculator.desktop")},
      {app("/a/org.gnome.Calculator.desktop", "Calculator", "org.gnome.Calculator.desktop")});
  EXPECT_EQ(changes, 2);
  catalog.setFound(
      {gnomeProvider("calc", "org.gnome.Calculator.desktop")},
      {app("/a/org.gnome.Calculator.desktop", "Rechner", "org.gnome.Calculator.desktop")});
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(catalog.providers()[0].name, "Rechner");
}

// Each step narrows askedProviders() further and checks the count, where an identical setting must
// add nothing.
TEST_F(ProviderCatalogTest, AsksOnlyWhatBothSwitchesAllow) {
  catalog.setFound({gnomeProvider("calc", "calc.desktop"), gnomeProvider("chars", "chars.desktop"),
                    krunnerProvider("baloo", "Files")},
                   {});
  EXPECT_THAT(idsOf(catalog.askedProviders()), ElementsAre("calc", "chars", "baloo"));

  DesktopSearchSwitches switches;
  // The desktop's switches name desktop-file IDs, not provider ids.
  switches.disabled = {"chars.desktop"};
  switches.sortOrder = {"chars.desktop", "calc.desktop"};
  catalog.setDesktopSwitches(switches);
  EXPECT_EQ(changes, 2);
  // A provider that is switched off stays in this list and keeps its sorted place; only
  // askedProviders() drops it. "baloo" is absent from the sort order and so follows those that are
  // named.
  EXPECT_THAT(idsOf(catalog.providers()), ElementsAre("chars", "calc", "baloo"));
  EXPECT_THAT(idsOf(catalog.askedProviders()), ElementsAre("calc", "baloo"));
  catalog.setDesktopSwitches(switches);
  EXPECT_EQ(changes, 2);

  catalog.setOrvikAllows(catalog.providers()[2], false);
  EXPECT_EQ(changes, 3);
  EXPECT_THAT(idsOf(catalog.askedProviders()), ElementsAre("calc"));
  // The switch is stored, so a second catalog on the same settings agrees.
  ProviderCatalog again(defaults);
  // This catalog has had no scan, so its answer rests on the stored setting alone.
  EXPECT_FALSE(again.orvikAllows(krunnerProvider("baloo", "Files")));

  defaults.setBool(kSearchProvidersEnabledKey, false);
  // Writing to the settings directly tells nobody, so whoever does it has to call this for
  // observers to hear of the change.
  catalog.notifyChanged();
  EXPECT_EQ(changes, 4);
  EXPECT_TRUE(catalog.askedProviders().empty());
}

TEST_F(ProviderCatalogTest, AnObserverMayLeaveWhileBeingTold) {
  int later = 0;
  std::size_t second = 0;
  // Captures `second` by reference because its value is only known after the next line. When told,
  // this observer removes one that is still waiting its turn in the same round.
  catalog.addObserver([&] { catalog.removeObserver(second); });
  second = catalog.addObserver([&] { ++later; });
  catalog.notifyChanged();
  // A removal takes effect at once: the removed observer is not called later in that round, while
  // the fixture's own was.
  EXPECT_EQ(later, 0);
  EXPECT_EQ(changes, 1);
  catalog.removeObserver(token);
  // In this round the first lambda removes `second` once more, so taking out an observer that has
  // already left has to be harmless.
  catalog.notifyChanged();
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace orvik
