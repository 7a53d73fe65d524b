/*
 * Checks how search provider files of two kinds, GNOME's .ini files and KRunner's .desktop files,
 * are turned into a SearchProvider. Both go through readSearchProviderFile, which returns an
 * outcome, the provider and a reason. The outcome separates files that are broken from those that
 * are well formed but of a kind not handled. The helpers `gnome` and `krunner` fix the protocol
 * and supply a file name, so most cases vary only the text.
 */
#include "index/SearchProviderFile.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

using Outcome = SearchProviderReading::Outcome;

// The file name counts as input too: the provider's id is this name without \".ini\".
SearchProviderReading gnome(const std::string& text,
                            const std::string& name = "org.gnome.Calculator-search-provider.ini") {
  return readSearchProviderFile(ProviderProtocol::gnome, name, text, {});
}

// Each text is read under this same file name, so the id is \"plasma-runner-baloosearch\" whatever
// the text says.
SearchProviderReading krunner(const std::string& text,
                              const std::vector<std::string>& languages = {}) {
  return readSearchProviderFile(ProviderProtocol::krunner, "plasma-runner-baloosearch.desktop",
                                text, languages);
}

// Ends inside its group with a line break, so a key appended to it still belongs to [Shell Search
// Provider] until another group header follows.
constexpr const char* kCalculator =
    "[Shell Search Provider]\n"
    "DesktopId=org.gnome.Calculator.desktop\n"
    "BusName=org.gnome.Calculator.SearchProvider\n"
    "ObjectPath=/org/gnome/Calculator/SearchProvider\n"
    "Version=2\n";

TEST(SearchProviderFileTest, ReadsAGnomeProvider) {
  auto reading = gnome(kCalculator);
  ASSERT_EQ(reading.outcome, Outcome::provider) << reading.reason;
  // Fields not set here must keep their defaults, because the whole provider is compared below.
  SearchProvider expected;
  expected.id = "org.gnome.Calculator-search-provider";
  expected.protocol = ProviderProtocol::gnome;
  expected.busName = "org.gnome.Calculator.SearchProvider";
  expected.objectPath = "/org/gnome/Calculator/SearchProvider";
  expected.desktopId = "org.gnome.Calculator.desktop";
  EXPECT_EQ(reading.provider, expected);

  // Other groups of the file are not read; DefaultDisabled is a key-file boolean.
  auto disabled = gnome(std::string("[Other]\nDefaultDisabled=true\n") + kCalculator +
                        "DefaultDisabled=true\n");
  ASSERT_EQ(disabled.outcome, Outcome::provider);
  EXPECT_TRUE(disabled.provider.defaultDisabled);
  // Here the key appears only in a group after the provider's own, so it must not disable the
  // provider.
  EXPECT_FALSE(
      gnome(std::string(kCalculator) + "[Other]\nDefaultDisabled=true\n").provider.defaultDisabled);
}

// Another version number is unsupported, while a missing one makes the file malformed. The name
// and path cases follow the D-Bus rules: a bus name needs at least two elements, none starting
// with a digit, and an object path starts with a slash, has no empty element or trailing slash,
// and allows only letters, digits and underscores.
TEST(SearchProviderFileTest, RefusesBrokenOrUnsupportedGnomeFiles) {
  // Each piece is one full line, so a case can leave out or replace a single one and keep the rest
  // valid. That ties the outcome to the one change.
  const std::string group = "[Shell Search Provider]\n";
  const std::string desktopId = "DesktopId=a.desktop\n";
  const std::string bus = "BusName=org.example.Search\n";
  const std::string path = "ObjectPath=/org/example/Search\n";
  const std::string version = "Version=2\n";
  struct Case {
    const char* label;
    std::string text;
    Outcome outcome;
  } cases[] = {
      {"version 1", group + desktopId + bus + path + "Version=1\n", Outcome::unsupported},
      {"version 3", group + desktopId + bus + path + "Version=3\n", Outcome::unsupported},
      {"no version", group + desktopId + bus + path, Outcome::malformed},
      {"no desktop id", group + bus + path + version, Outcome::malformed},
      {"no bus name", group + desktopId + path + version, Outcome::malformed},
      {"no object path", group + desktopId + bus + version, Outcome::malformed},
      {"another group", "[Desktop Entry]\n" + desktopId + bus + path + version, Outcome::malformed},
      {"not a key file", group + "DesktopId\n" + bus + path + version, Outcome::malformed},
      {"one-element name", group + desktopId + "BusName=Search\n" + path + version,
       Outcome::malformed},
      {"unique name", group + desktopId + "BusName=:1.42\n" + path + version, Outcome::malformed},
      {"element starts with a digit",
       group + desktopId + "BusName=org.2example.S\n" + path + version, Outcome::malformed},
      {"space in the name", group + desktopId + "BusName=org.example.My Search\n" + path + version,
       Outcome::malformed},
      {"relative path", group + desktopId + bus + "ObjectPath=org/example\n" + version,
       Outcome::malformed},
      {"trailing slash", group + desktopId + bus + "ObjectPath=/org/example/\n" + version,
       Outcome::malformed},
      {"dash in the path", group + desktopId + bus + "ObjectPath=/org/my-app\n" + version,
       Outcome::malformed},
      {"empty path element", group + desktopId + bus + "ObjectPath=/org//example\n" + version,
       Outcome::malformed},
  };
  for (const auto& c : cases) {
    auto reading = gnome(c.text);
    EXPECT_EQ(reading.outcome, c.outcome) << c.label;
    // Each refusal must carry a reason, for unsupported files as well as malformed ones.
    EXPECT_FALSE(reading.reason.empty()) << c.label;
  }
  // The text is valid, but removing the extension leaves an empty id, so the file is refused for
  // its name alone.
  EXPECT_EQ(gnome(kCalculator, ".ini").outcome, Outcome::malformed);
}

TEST(SearchProviderFileTest, ReadsAKrunnerPlugin) {
  auto reading = krunner(
      "[Desktop Entry]\n"
      "Name=Desktop Search\n"
      "Name[de]=Desktop-Suche\n"
      "Icon=baloo\n"
      "X-Plasma-API=DBus\n"
      "X-Plasma-DBusRunner-Service=org.kde.runners.baloo\n"
      "X-Plasma-DBusRunner-Path=/runner\n"
      "X-Plasma-Runner-Min-Letter-Count=2\n"
      "X-Plasma-Runner-Match-Regex=^[a-z]+$\n"
      "X-KDE-PluginInfo-EnabledByDefault=false\n",
      {"de_DE", "de"});
  ASSERT_EQ(reading.outcome, Outcome::provider) << reading.reason;
  SearchProvider expected;
  expected.id = "plasma-runner-baloosearch";
  expected.protocol = ProviderProtocol::krunner;
  expected.busName = "org.kde.runners.baloo";
  expected.objectPath = "/runner";
  // Languages are tried in the order given: there is no Name[de_DE], so Name[de] is used before
  // the plain Name.
  expected.name = "Desktop-Suche";
  expected.iconName = "baloo";
  // The file states whether the plugin is enabled and the provider stores the opposite, so false
  // in the file becomes true here.
  expected.defaultDisabled = true;
  expected.minLetters = 2;
  expected.matchRegex = "^[a-z]+$";
  EXPECT_EQ(reading.provider, expected);
}

// With only the API and the service given, the path becomes \"/runner\", the minimum is 3 letters,
// there is no pattern, and the id stands in for the missing name. \"DBus2\" is accepted like
// \"DBus\".
TEST(SearchProviderFileTest, FillsInKrunnerDefaults) {
  auto reading = krunner(
      "[Desktop Entry]\n"
      "X-Plasma-API=DBus2\n"
      "X-Plasma-DBusRunner-Service=org.kde.KdeConnect*\n");
  ASSERT_EQ(reading.outcome, Outcome::provider) << reading.reason;
  // The star at the end is kept as written. It is not a legal character in a bus name, so code
  // using this field has to treat such a value as a pattern, not as a name to call.
  EXPECT_EQ(reading.provider.busName, "org.kde.KdeConnect*");
  EXPECT_EQ(reading.provider.objectPath, "/runner");
  EXPECT_EQ(reading.provider.minLetters, 3u);
  EXPECT_EQ(reading.provider.matchRegex, std::nullopt);
  EXPECT_EQ(reading.provider.name, "plasma-runner-baloosearch");
  EXPECT_FALSE(reading.provider.defaultDisabled);
}

// The API is judged before the service: a file with another API or none is unsupported, whether or
// not it names a service. Only once the API is D-Bus does a missing or invalid service, path or
// pattern make the file malformed. A star needs a name in front of it, so \"*\" alone is refused.
TEST(SearchProviderFileTest, KrunnerSwitchesAndBrokenPlugins) {
  // Valid on its own and ending in a line break, so each case can append the one key it is about.
  const std::string head =
      "[Desktop Entry]\nName=Search\nX-Plasma-API=DBus\n"
      "X-Plasma-DBusRunner-Service=org.example.runner\n";
  struct Case {
    const char* label;
    std::string text;
    Outcome outcome;
    // The default lets refused cases leave the value out; it is compared only when a provider was
    // read.
    bool defaultDisabled = false;
  } cases[] = {
      {"EnabledByDefault=false", head + "EnabledByDefault=false\n", Outcome::provider, true},
      {"KDE's other spelling of false", head + "X-KDE-PluginInfo-EnabledByDefault=Off\n",
       Outcome::provider, true},
      {"EnabledByDefault=true", head + "EnabledByDefault=true\n", Outcome::provider, false},
      {"a C++ plugin", "[Desktop Entry]\nName=Search\nX-Plasma-API=Javascript\n",
       Outcome::unsupported},
      {"no API", "[Desktop Entry]\nName=Search\nX-Plasma-DBusRunner-Service=org.a.b\n",
       Outcome::unsupported},
      {"no service", "[Desktop Entry]\nX-Plasma-API=DBus\n", Outcome::malformed},
      {"bad service", "[Desktop Entry]\nX-Plasma-API=DBus\nX-Plasma-DBusRunner-Service=a b\n",
       Outcome::malformed},
      {"bare star", "[Desktop Entry]\nX-Plasma-API=DBus\nX-Plasma-DBusRunner-Service=*\n",
       Outcome::malformed},
      {"bad path", head + "X-Plasma-DBusRunner-Path=runner\n", Outcome::malformed},
      {"bad pattern", head + "X-Plasma-Runner-Match-Regex=([a-z\n", Outcome::malformed},
  };
  for (const auto& c : cases) {
    auto reading = krunner(c.text);
    EXPECT_EQ(reading.outcome, c.outcome) << c.label << ": " << reading.reason;
    if (c.outcome == Outcome::provider) {
      EXPECT_EQ(reading.provider.defaultDisabled, c.defaultDisabled) << c.label;
    }
  }
}

}  // namespace
}  // namespace orvik
