/*
 * Drives GeneralSettings with in-memory defaults, a fake login item service, recording windows and
 * a real store folder, and checks the switches, rows and footers a user would see. Setters pass a
 * choice on to the defaults or the login service, and refresh() takes in what changed outside:
 * login status, rates file and window support. Tests that alter one of those therefore call
 * refresh() before they read the getters. Footers are compared with the constants in
 * SettingsTexts, so rewording a text does not break a test, but choosing the wrong one does.
 */
#include "settings/GeneralSettings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../stores/StoreFixture.h"
#include "settings/SettingsTexts.h"
#include "support/FakeLoginItems.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingDesktop.h"
#include "support/ScriptedOpenWindows.h"

namespace orvik::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
namespace Texts = SettingsTexts;

// Owns the fakes and the object under test. The order of the members matters: effects has to exist
// before windows is constructed from it, and settings_ comes last so that it is destroyed before
// the services it was given.
class GeneralSettingsTest : public StoreTest {
 protected:
  // Builds the object on the first call and returns the same one afterwards. A test can thus
  // prepare files, defaults and fakes before GeneralSettings is constructed, and state carries
  // over between calls within one test.
  GeneralSettings& settings() {
    if (!settings_) {
      settings_ = std::make_unique<GeneralSettings>(
          GeneralSettings::Services{defaults, loginItems, windows, store, log});
      settings_->setOnChange([this] { ++changes; });
    }
    return *settings_;
  }

  MemoryDefaults defaults;
  FakeLoginItems loginItems;
  Effects effects;
  RecordingWindows windows{effects};
  int changes = 0;
  std::unique_ptr<GeneralSettings> settings_;
};

TEST_F(GeneralSettingsTest, FreshInstallation) {
  write(
      "rates.json",
      R"({"fetched": "2026-12-15T12:00:00Z", "perEuro": {"USD": 1.05, "GBP": 0.83, "CHF": 0.94}})");
  settings().refresh();
  EXPECT_FALSE(settings().windowActionsEnabled());
  EXPECT_FALSE(settings().appearanceSwitchingEnabled());
  EXPECT_EQ(settings().defaultCurrency(), "EUR");
  EXPECT_TRUE(settings().checksForUpdates());
  // The file quotes rates per euro and so has no EUR entry of its own. The list adds it and sorts
  // by code, which puts it between CHF and GBP.
  EXPECT_THAT(settings().currencies(), ElementsAre("CHF", "EUR", "GBP", "USD"));
  EXPECT_EQ(settings().loginFooter(), Texts::kLoginFooter);
  EXPECT_EQ(settings().updatesFooter(), Texts::kUpdatesOnFooter);
  EXPECT_EQ(settings().windowActionsFooter(), Texts::kWindowActionsOffFooter);
  EXPECT_EQ(settings().appearanceFooter(), Texts::kAppearanceOffFooter);
  EXPECT_FALSE(settings().showsApprovalRow());
  EXPECT_FALSE(settings().showsBuildFolderWarning());
  EXPECT_FALSE(settings().showsWindowActionsUnavailableRow());
}

TEST_F(GeneralSettingsTest, LoginRowsAndFooterFollowStatusAndLocation) {
  struct Case {
    const char* name;
    LoginItemStatus status;
    bool installed;
    bool switchOn;
    bool approvalRow;
    bool buildFolderWarning;
    std::string_view footer;
  };
  using S = LoginItemStatus;
  // The switch is on for the enabled status alone; an item waiting for approval shows as off with
  // an extra row. Running from a build folder outranks that: in the last case the status is still
  // requiresApproval, yet the approval row gives way to the warning and the footer is the build
  // folder one.
  const Case cases[] = {
      {"not registered", S::notRegistered, true, false, false, false, Texts::kLoginFooter},
      {"enabled", S::enabled, true, true, false, false, Texts::kLoginFooter},
      {"waiting", S::requiresApproval, true, false, true, false, Texts::kLoginApprovalFooter},
      {"not found", S::notFound, true, false, false, false, Texts::kLoginFooter},
      {"build folder", S::notRegistered, false, false, false, true, Texts::kLoginBuildFolderFooter},
      {"build folder, enabled", S::enabled, false, true, false, true,
       Texts::kLoginBuildFolderFooter},
      {"build folder, waiting", S::requiresApproval, false, false, false, true,
       Texts::kLoginBuildFolderFooter},
  };
  for (const auto& c : cases) {
    loginItems.current = c.status;
    loginItems.installed = c.installed;
    // The same settings object serves all cases, so without this call it would still show the
    // status of the case before.
    settings().refresh();
    EXPECT_EQ(settings().loginEnabled(), c.switchOn) << c.name;
    // This getter reports the bare status wherever the program runs from, unlike
    // showsApprovalRow(), which is also false in a build folder.
    EXPECT_EQ(settings().loginNeedsApproval(), c.status == S::requiresApproval) << c.name;
    EXPECT_EQ(settings().showsApprovalRow(), c.approvalRow) << c.name;
    EXPECT_EQ(settings().showsBuildFolderWarning(), c.buildFolderWarning) << c.name;
    EXPECT_EQ(settings().loginFooter(), c.footer) << c.name;
  }
}

TEST_F(GeneralSettingsTest, TheLoginSwitchShowsWhatTheDesktopDid) {
  settings().setLoginEnabled(true);
  EXPECT_TRUE(settings().loginEnabled());
  settings().setLoginEnabled(false);
  EXPECT_FALSE(settings().loginEnabled());

  // From here on the fake refuses to register. The item was just unregistered, so the status the
  // switch falls back to is off.
  loginItems.failure = "Read-only file system";
  settings().setLoginEnabled(true);
  EXPECT_FALSE(settings().loginEnabled()) << "a refused registration falls back to the status";
  EXPECT_THAT(log.messages(),
              ElementsAre("Login item: register succeeded", "Login item: unregister succeeded",
                          "Login item: register failed: Read-only file system"));
  settings().openStartupSettings();
  EXPECT_EQ(loginItems.settingsOpened, 1);
}

TEST_F(GeneralSettingsTest, CurrenciesAlwaysOfferEuroAndTheCurrentChoice) {
  struct Case {
    const char* name;
    // No value means that there is no rates file at all, which differs from a file that cannot be
    // parsed.
    std::optional<std::string> rates;
    std::optional<std::string> chosen;
    std::vector<std::string> offered;
  };
  // The offered list is the union of EUR, the codes in the file and the chosen code, sorted. In
  // the last case the file gives USD and the choice ISK, hence EUR, ISK, USD. Keeping the choice
  // in the list matters because the user's currency would otherwise vanish from the picker when
  // the feed drops it.
  const Case cases[] = {
      {"no rates yet", std::nullopt, std::nullopt, {"EUR"}},
      {"no rates, a chosen code", std::nullopt, "USD", {"EUR", "USD"}},
      {"unreadable rates", "{nope", "JPY", {"EUR", "JPY"}},
      {"a code the feed dropped",
       R"({"fetched": "2026-12-15T12:00:00Z", "perEuro": {"USD": 1.1}})",
       "ISK",
       {"EUR", "ISK", "USD"}},
  };
  for (const auto& c : cases) {
    // Clears the file of the previous case. The chosen currency is not cleared, so a case without
    // a choice has to stand before those that set one.
    std::filesystem::remove(file("rates.json"));
    if (c.rates) write("rates.json", *c.rates);
    if (c.chosen) defaults.setString("defaultCurrency", *c.chosen);
    settings().refresh();
    EXPECT_EQ(settings().currencies(), c.offered) << c.name;
  }
  // The rates of the last case are still there byte for byte: building the list reads the file and
  // does not rewrite it.
  EXPECT_EQ(TempDir::read(file("rates.json")),
            R"({"fetched": "2026-12-15T12:00:00Z", "perEuro": {"USD": 1.1}})");
  // A damaged file is tested again outside the table, because the loop removes each file before
  // its content could be compared.
  std::filesystem::remove(file("rates.json"));
  write("rates.json", "{nope");
  settings().refresh();
  EXPECT_EQ(TempDir::read(file("rates.json")), "{nope") << "unreadable rates stay in place";

  settings().setDefaultCurrency("GBP");
  EXPECT_EQ(defaults.stringValue("defaultCurrency"), "GBP");
}

TEST_F(GeneralSettingsTest, WindowActionsOnASessionThatCanMoveWindows) {
  settings().refresh();
  settings().setWindowActionsEnabled(true);
  EXPECT_TRUE(defaults.boolValue("windowActionsEnabled"));
  EXPECT_FALSE(settings().showsWindowActionsUnavailableRow());
  EXPECT_EQ(settings().windowActionsFooter(), Texts::kWindowActionsReadyFooter);
}

TEST_F(GeneralSettingsTest, WindowActionsSayWhenTheSessionCannotMoveWindows) {
  // Set before the first settings() call, so the object never sees a session that can move windows
  // until the fake is changed further down.
  windows.supported = false;
  settings().refresh();
  settings().setWindowActionsEnabled(true);
  EXPECT_TRUE(settings().showsWindowActionsUnavailableRow());
  EXPECT_EQ(settings().windowActionsFooter(), Texts::kWindowActionsUnavailableFooter);
  // The session still cannot move windows, but with the feature off there is nothing to warn
  // about: the row goes and the footer is the plain "off" one.
  settings().setWindowActionsEnabled(false);
  EXPECT_FALSE(settings().showsWindowActionsUnavailableRow());
  EXPECT_EQ(settings().windowActionsFooter(), Texts::kWindowActionsOffFooter);

  // A window manager started since is seen the next time the tab appears.
  settings().setWindowActionsEnabled(true);
  windows.supported = true;
  // Support is looked up again here. The stored switch was left on, so the footer goes straight
  // from unavailable to ready without the user touching anything.
  settings().refresh();
  EXPECT_FALSE(settings().showsWindowActionsUnavailableRow());
  EXPECT_EQ(settings().windowActionsFooter(), Texts::kWindowActionsReadyFooter);
}

TEST_F(GeneralSettingsTest, OpenWindowsAreOnByDefaultAndSayWhereTheyCannotBeListed) {
  struct Case {
    const char* name;
    // False passes a null pointer for the open windows service, which has to behave like a service
    // that cannot list windows.
    bool hasDesktop;
    bool listable;
    bool on;
    bool unavailableRow;
    std::string_view footer;
  };
  // The unavailable row needs both conditions: the switch on and no way to list. Switched off, the
  // footer is the "off" text whether or not windows could be listed.
  const Case cases[] = {
      {"can list, default", true, true, true, false, Texts::kWindowSwitchingReadyFooter},
      {"can list, off", true, true, false, false, Texts::kWindowSwitchingOffFooter},
      {"cannot list", true, false, true, true, Texts::kWindowSwitchingUnavailableFooter},
      {"nothing lists windows", false, false, true, true, Texts::kWindowSwitchingUnavailableFooter},
      {"nothing lists windows, off", false, false, false, false, Texts::kWindowSwitchingOffFooter},
  };
  for (const auto& c : cases) {
    // Declared ahead of the settings object, which receives its address, so that it is destroyed
    // after it at the end of each round.
    testing::ScriptedOpenWindows openWindows;
    openWindows.supported = c.listable;
    // Some cases store a value, and the check for the default below holds only when the key is
    // absent.
    defaults.remove("windowSwitchingEnabled");
    // A local object is used in place of the fixture's, because the open windows service is handed
    // over at construction and differs from case to case.
    GeneralSettings settings(GeneralSettings::Services{defaults, loginItems, windows, store, log,
                                                       c.hasDesktop ? &openWindows : nullptr});
    settings.refresh();
    EXPECT_TRUE(settings.windowSwitchingEnabled()) << c.name << ": on until switched off";
    settings.setWindowSwitchingEnabled(c.on);
    EXPECT_EQ(settings.windowSwitchingEnabled(), c.on) << c.name;
    // Only switching off leaves a stored value. Switching on agrees with the default, so the key
    // stays absent.
    EXPECT_EQ(defaults.stringValue("windowSwitchingEnabled").has_value(), !c.on) << c.name;
    EXPECT_EQ(settings.showsWindowSwitchingUnavailableRow(), c.unavailableRow) << c.name;
    EXPECT_EQ(settings.windowSwitchingFooter(), c.footer) << c.name;
  }
}

TEST_F(GeneralSettingsTest, AppearanceAndUpdateSwitchesAreStored) {
  settings().setAppearanceSwitchingEnabled(true);
  EXPECT_TRUE(defaults.boolValue("appearanceSwitchingEnabled"));
  EXPECT_EQ(settings().appearanceFooter(), Texts::kAppearanceOnFooter);

  settings().setChecksForUpdates(false);
  // The stored text itself is compared, since boolValue() would also give false for a key that was
  // never written.
  EXPECT_EQ(defaults.stringValue("automaticallyCheckForUpdates"), "false");
  EXPECT_FALSE(settings().checksForUpdates());
  EXPECT_EQ(settings().updatesFooter(), Texts::kUpdatesOffFooter);
  settings().setChecksForUpdates(true);
  EXPECT_EQ(settings().updatesFooter(), Texts::kUpdatesOnFooter);
}

TEST_F(GeneralSettingsTest, SessionCommandsAreOnUntilTurnedOff) {
  // Nothing is stored yet, and a plain boolValue() of a missing key is false, so the default of on
  // has to come from GeneralSettings.
  EXPECT_TRUE(settings().sessionCommandsEnabled());
  settings().setSessionCommandsEnabled(false);
  EXPECT_EQ(defaults.stringValue("sessionCommandsEnabled"), "false");
  EXPECT_FALSE(settings().sessionCommandsEnabled());
  settings().setSessionCommandsEnabled(true);
  EXPECT_TRUE(settings().sessionCommandsEnabled());
}

TEST_F(GeneralSettingsTest, SwitchingStartAtLoginLogsTheOutcome) {
  settings().setLoginEnabled(true);
  settings().setLoginEnabled(false);
  // The third call fails, and its entry has to be an error while the two successes are info. The
  // earlier login test compares the message texts without their levels.
  loginItems.failure = "Permission denied";
  settings().setLoginEnabled(true);
  using E = testing::LogEntry;
  EXPECT_THAT(
      log.entries(),
      ::testing::ElementsAre(
          E{LogCategory::app, LogLevel::info, "Login item: register succeeded"},
          E{LogCategory::app, LogLevel::info, "Login item: unregister succeeded"},
          E{LogCategory::app, LogLevel::error, "Login item: register failed: Permission denied"}));
}

}  // namespace
}  // namespace orvik::testing
