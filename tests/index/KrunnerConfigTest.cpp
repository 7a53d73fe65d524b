/*
 * Checks how the [Plugins] group of KRunner's configuration text becomes a map from plugin name to
 * on or off.
 */
#include "index/KrunnerConfig.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

using Switches = std::map<std::string, bool, std::less<>>;

// The plugin name is the key without its \"Enabled\" ending and without a marker such as [$i]. A
// key that is only \"Enabled\" leaves no name and is skipped, and so is a value like \"maybe\"
// that isn't a known boolean.
TEST(KrunnerConfigTest, ReadsThePluginSwitches) {
  struct Case {
    const char* label;
    std::string text;
    Switches switches;
  } cases[] = {
      {"empty", "", {}},
      {"plain",
       "[General]\nFreeFloating=true\n\n[Plugins]\nbaloosearchEnabled=false\n"
       "calculatorEnabled=true\n",
       {{"baloosearch", false}, {"calculator", true}}},
      {"KDE's booleans, spaced and in any case",
       "[Plugins]\naEnabled = Off\nbEnabled=YES\ncEnabled=1\ndEnabled=maybe\n",
       {{"a", false}, {"b", true}, {"c", true}}},
      {"the last line wins", "[Plugins]\naEnabled=false\naEnabled=true\n", {{"a", true}}},
      {"option markers", "[Plugins]\naEnabled[$i]=false\n", {{"a", false}}},
      // A sub-group is not [Plugins], and a broken line does not spoil the rest.
      {"sub-groups and broken lines",
       "[Plugins]\nnot a setting\naEnabled=false\n[Plugins][Favorites]\nbEnabled=false\n"
       "[Plugins]\r\ncEnabled=false\r\n",
       {{"a", false}, {"c", false}}},
      {"other keys and groups",
       "[Plugins]\nEnabled=false\nplugins=a,b\n[Other]\ndEnabled=false\n",
       {}},
  };
  // Whole maps are compared, so a switch taken from the wrong group fails as well as a missing
  // one.
  for (const auto& c : cases)
    EXPECT_EQ(krunnerPluginSwitches(c.text), c.switches) << c.label;
}

}  // namespace
}  // namespace orvik
