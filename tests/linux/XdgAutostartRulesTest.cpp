/*
 * Checks the rules behind starting at login by handing them strings and paths and comparing what
 * comes back; no file is created here. One group reads an autostart entry's text into a status,
 * another turns a command into an Exec value and a whole entry. A round trip joins the two: the
 * written text is parsed again and must give an enabled status and the same command. The rest
 * covers which executable paths count as installed and which settings tools suit a desktop. Most
 * tests are tables whose failure messages name the case.
 */
#include "linux/XdgAutostartRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "index/DesktopEntryFile.h"

namespace orvik {
namespace {

// Ends in a newline, so a case can append further lines and they land in the same [Desktop Entry]
// group.
constexpr const char* kEntry =
    "[Desktop Entry]\nType=Application\nName=Orvik\nExec=/usr/bin/orvik\n";

// A usable entry decides the status alone, whatever `installed` says. Without one, because the
// file is missing, is no key file or has no Exec, `installed` chooses between notRegistered and
// notFound.
TEST(XdgAutostartRulesTest, StatusFromTheAutostartEntry) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    bool installed;
    LoginItemStatus status;
  };
  // A std::string, since two plain character pointers could not be joined with + in the table.
  const std::string entry = kEntry;
  const Case cases[] = {
      {"no file", std::nullopt, true, LoginItemStatus::notRegistered},
      {"no file, not installed", std::nullopt, false, LoginItemStatus::notFound},
      {"our entry", entry, true, LoginItemStatus::enabled},
      {"our entry, not installed", entry, false, LoginItemStatus::enabled},
      {"explicitly on", entry + "X-GNOME-Autostart-enabled=true\n", true, LoginItemStatus::enabled},
      {"hidden", entry + "Hidden=true\n", true, LoginItemStatus::requiresApproval},
      {"hidden is not set", entry + "Hidden=false\n", true, LoginItemStatus::enabled},
      {"switched off in GNOME", entry + "X-GNOME-Autostart-enabled=false\n", true,
       LoginItemStatus::requiresApproval},
      {"switched off as 0", entry + "X-GNOME-Autostart-enabled=0 \n", true,
       LoginItemStatus::requiresApproval},
      {"an unreadable flag leaves it on", entry + "X-GNOME-Autostart-enabled=nope\n", true,
       LoginItemStatus::enabled},
      {"the last value counts", entry + "Hidden=true\nHidden=false\n", true,
       LoginItemStatus::enabled},
      {"a flag in another group", entry + "[Other]\nHidden=true\n", true, LoginItemStatus::enabled},
      {"not a key file", std::string("Exec=/usr/bin/orvik\n"), true,
       LoginItemStatus::notRegistered},
      {"runs nothing", std::string("[Desktop Entry]\nType=Application\n"), true,
       LoginItemStatus::notRegistered},
      {"empty file, not installed", std::string(), false, LoginItemStatus::notFound},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(loginItemStatus(c.text, c.installed), c.status) << c.name;
  }
}

// Two layers of escaping add up. Exec quoting turns $ into \$, then the key file doubles the
// backslash, giving \\$; a single backslash therefore ends up as four. A percent sign is doubled
// because Exec uses it for field codes, and that alone needs no quotes.
TEST(XdgAutostartRulesTest, ExecValueQuotesWhatTheDesktopWouldSplitOrExpand) {
  struct Case {
    std::vector<std::string> command;
    std::optional<std::string> exec;
  };
  // The commands without a value are those holding a line break, a NUL or invalid UTF-8, and the
  // empty command. The NUL case passes its length, 9 + 1 + 6 = 16, because a string built from the
  // bare literal would stop at the NUL.
  const Case cases[] = {
      {{"/usr/bin/orvik"}, "/usr/bin/orvik"},
      {{"/opt/My Apps/bin/orvik"}, R"("/opt/My Apps/bin/orvik")"},
      {{"/home/a$b/bin/orvik"}, R"("/home/a\\$b/bin/orvik")"},
      {{"/home/q\"t/orvik"}, R"("/home/q\\"t/orvik")"},
      {{"/home/back\\slash/orvik"}, R"("/home/back\\\\slash/orvik")"},
      {{"/home/100%/orvik"}, "/home/100%%/orvik"},
      {{"/home/x/orvik", "settings"}, "/home/x/orvik settings"},
      {{"/home/x/orvik", ""}, R"(/home/x/orvik "")"},
      // The key file's reader would trim a bare form feed at the value's end.
      {{"/home/x/orvik", "\f"}, "/home/x/orvik \"\f\""},
      {{"\v/orvik"}, "\"\v/orvik\""},
      {{"/home/line\nbreak/orvik"}, std::nullopt},
      {{std::string("/home/nul\0/orvik", 16)}, std::nullopt},
      {{"/home/\xff/orvik"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(execValue(c.command), c.exec) << ::testing::PrintToString(c.command);
  }
}

TEST(XdgAutostartRulesTest, WrittenEntryReadsBackAsEnabledWithTheSameCommand) {
  // The space in the path forces quoting, so the round trip covers more than a plain copy.
  auto text = autostartEntryText({"/opt/My Apps/bin/orvik"});
  ASSERT_TRUE(text);
  EXPECT_EQ(loginItemStatus(*text, true), LoginItemStatus::enabled);
  auto entry = DesktopEntryFile::parse(*text);
  ASSERT_TRUE(entry);
  // The key file's unescaping leaves the Exec syntax, which the desktop then splits.
  EXPECT_EQ(entry->string("Exec"), "\"/opt/My Apps/bin/orvik\"");
  EXPECT_EQ(entry->string("Type"), "Application");
  EXPECT_FALSE(autostartEntryText({"/tmp/bad\npath"}));

  // Blanks at either end of the value survive the key file's trimming.
  text = autostartEntryText({"\f/orvik", "x\f"});
  // Here the form feeds sit at the outer ends of the command, and the quotes around each argument
  // shield them.
  ASSERT_TRUE(text);
  entry = DesktopEntryFile::parse(*text);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->string("Exec"), "\"\f/orvik\" \"x\f\"");
}

// Folders match by whole path components: /usrx, /optional and .localx fail although they begin
// like accepted ones. Another user's .local/bin, a relative path and a path ending in a slash,
// which names no program, fail too.
TEST(XdgAutostartRulesTest, InstalledMeansABinFolderWherePackagesPutPrograms) {
  struct Case {
    const char* path;
    bool installed;
  };
  const Case cases[] = {
      {"/usr/bin/orvik", true},
      {"/usr/local/bin/orvik", true},
      {"/opt/orvik/bin/orvik", true},
      {"/opt/bin/orvik", true},
      {"/home/ann/.local/bin/orvik", true},
      {"/home/ann/src/orvik/build/default/orvik", false},
      {"/usr/lib/orvik/orvik", false},
      {"/usrx/bin/orvik", false},
      {"/optional/bin/orvik", false},
      {"/home/ann/.localx/bin/orvik", false},
      {"/home/bob/.local/bin/orvik", false},
      {"/home/ann/.local/bin/", false},
      {"usr/bin/orvik", false},
      {"/tmp/bin/orvik", false},
  };
  for (const auto& c : cases) {
    // The home folder is passed with a trailing slash, so the /home/ann cases also show that the
    // slash does no harm.
    EXPECT_EQ(isInstalledExecutablePath(c.path, "/home/ann/"), c.installed) << c.path;
  }
  // A home of "/" makes every path "home": it counts for nothing.
  EXPECT_FALSE(isInstalledExecutablePath("/.local/bin/orvik", "/"));
}

// The comparison includes order: on KDE the two system settings programs come before gnome-tweaks,
// each with the module to open as its argument. An empty desktop list still yields gnome-tweaks.
TEST(XdgAutostartRulesTest, StartupSettingsToolsByDesktop) {
  using Tools = std::vector<StartupSettingsTool>;
  const StartupSettingsTool tweaks{"gnome-tweaks", {}};
  EXPECT_EQ(startupSettingsTools({"KDE"}), (Tools{{"systemsettings", {"kcm_autostart"}},
                                                  {"systemsettings5", {"kcm_autostart"}},
                                                  tweaks}));
  EXPECT_EQ(startupSettingsTools({"ubuntu", "GNOME"}), Tools{tweaks});
  EXPECT_EQ(startupSettingsTools({}), Tools{tweaks});
}

}  // namespace
}  // namespace orvik
