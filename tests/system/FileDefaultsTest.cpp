#include "system/FileDefaults.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace orvik {
namespace {

using testing::TempDir;

TEST(FileDefaults, AnswersFromTheFileAndAsksForTheFullSettingsWhenUnsure) {
  FileDefaults defaults(IniSettingsFile::parse("flag=yes\nweight=0.5\nshape=@Rect(1 2 3 4)\n"));
  EXPECT_TRUE(defaults.boolValue("flag"));
  EXPECT_EQ(defaults.doubleValue("weight"), 0.5);
  EXPECT_EQ(defaults.stringValue("missing"), std::nullopt);
  EXPECT_FALSE(defaults.needsFullSettings());

  EXPECT_EQ(defaults.stringValue("shape"), std::nullopt);
  EXPECT_TRUE(defaults.needsFullSettings());
}

TEST(FileDefaults, KeepsChangesInMemoryAndNeverWritesTheFile) {
  TempDir home;
  const std::string contents = "[General]\nkept=1\nremoved=2\n";
  const auto file = home.write("config/Orvik/Orvik.conf", contents);
  RuntimeEnvironment environment;
  environment.configHome = (home / "config").string();
  FileDefaults defaults = FileDefaults::forUser(environment);
  EXPECT_EQ(defaults.stringValue("kept"), "1");
  EXPECT_FALSE(defaults.needsFullSettings());

  defaults.setString("kept", "changed");
  defaults.remove("removed");
  defaults.setBool("added", true);
  EXPECT_TRUE(defaults.needsFullSettings());
  EXPECT_EQ(defaults.stringValue("kept"), "changed");
  EXPECT_EQ(defaults.stringValue("removed"), std::nullopt);
  EXPECT_TRUE(defaults.boolValue("added"));
  EXPECT_EQ(TempDir::read(file), contents);
}

TEST(FileDefaults, FindsTheUserSettingsFileOnlyWhereItIsCertain) {
  struct Case {
    const char* home;
    const char* configHome;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/home/u", "", "/home/u/.config/Orvik/Orvik.conf"},
      {"/home/u", "/etc/xdg-u", "/etc/xdg-u/Orvik/Orvik.conf"},
      {"/home/u", "relative", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    RuntimeEnvironment environment;
    environment.home = c.home;
    environment.configHome = c.configHome;
    EXPECT_EQ(FileDefaults::userSettingsFile(environment), c.expected)
        << c.home << " " << c.configHome;
  }

  RuntimeEnvironment nowhere;
  FileDefaults defaults = FileDefaults::forUser(nowhere);
  EXPECT_EQ(defaults.stringValue("anything"), std::nullopt);
  EXPECT_TRUE(defaults.needsFullSettings());
}

}  // namespace
}  // namespace orvik
