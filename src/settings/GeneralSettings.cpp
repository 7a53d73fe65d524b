/*
 * Holds the state behind the general settings. Most switches and the default currency are read
 * from the stored defaults at each call, while the desktop's abilities, the login state and the
 * update flag are kept in members that the constructor and `refresh` fill. The currency list is
 * built by `refresh` alone, so it has to run before that list is used. Setters store or act first
 * and then call `changed`, so a listener reads the new state; the footers choose their text from
 * both kinds of state.
 */
#include "settings/GeneralSettings.h"

#include <algorithm>

#include "calculator/Calculator.h"
#include "calculator/CurrencyRates.h"
#include "palette/OpenWindowList.h"
#include "palette/SessionCommands.h"
#include "settings/SettingsTexts.h"

namespace orvik {

GeneralSettings::GeneralSettings(Services services) : services_(services) {
  windowsMovable_ = services_.windows.supportsWindowCommands();
  // The window list service may be null, which counts as a desktop that cannot list windows.
  windowsListable_ = services_.openWindows && services_.openWindows->supportsWindowList();
  refreshLoginState();
  installed_ = services_.loginItems.runsFromInstalledLocation();
  checksForUpdates_ = readUpdateFlag();
}

void GeneralSettings::refresh() {
  windowsMovable_ = services_.windows.supportsWindowCommands();
  windowsListable_ = services_.openWindows && services_.openWindows->supportsWindowList();
  installed_ = services_.loginItems.runsFromInstalledLocation();
  refreshLoginState();
  checksForUpdates_ = readUpdateFlag();
  std::vector<std::string> codes;
  // Without stored rates `codes` stays empty, and the list still offers the fallback and the
  // current currency.
  if (auto rates = services_.store.readStore<CurrencyRates>(kRatesFile)) {
    for (const auto& [code, rate] : rates->perEuro)
      codes.push_back(code);
  }
  currencies_ = offeredCurrencies(std::move(codes), defaultCurrency());
  // Runs even when nothing differs, so a listener that called `refresh` would recurse without end.
  changed();
}

void GeneralSettings::refreshLoginState() {
  LoginItemStatus status = services_.loginItems.status();
  // Both flags are false for `notRegistered` and for `notFound`; these two look the same from here
  // on.
  loginEnabled_ = status == LoginItemStatus::enabled;
  loginNeedsApproval_ = status == LoginItemStatus::requiresApproval;
}

// Adds the fallback and the current code so that the user's choice is in the list even when the
// rates lack it. `std::unique` drops only neighbouring duplicates, hence the sort before it: rates
// USD and GBP with USD current give GBP and USD once each, plus the fallback.
std::vector<std::string> GeneralSettings::offeredCurrencies(std::vector<std::string> rateCodes,
                                                            const std::string& current) {
  rateCodes.push_back(std::string(kFallbackCurrency));
  rateCodes.push_back(current);
  std::sort(rateCodes.begin(), rateCodes.end());
  rateCodes.erase(std::unique(rateCodes.begin(), rateCodes.end()), rateCodes.end());
  return rateCodes;
}

bool GeneralSettings::windowActionsEnabled() const {
  return services_.defaults.boolValue(kWindowActionsKey);
}

void GeneralSettings::setWindowActionsEnabled(bool enabled) {
  if (enabled == windowActionsEnabled()) return;
  services_.defaults.setBool(kWindowActionsKey, enabled);
  changed();
}

bool GeneralSettings::windowSwitchingEnabled() const {
  return OpenWindowList::enabled(services_.defaults);
}

void GeneralSettings::setWindowSwitchingEnabled(bool enabled) {
  if (enabled == windowSwitchingEnabled()) return;
  services_.defaults.setBool(OpenWindowList::kEnabledKey, enabled);
  changed();
}

bool GeneralSettings::appearanceSwitchingEnabled() const {
  return services_.defaults.boolValue(kAppearanceSwitchingKey);
}

void GeneralSettings::setAppearanceSwitchingEnabled(bool enabled) {
  if (enabled == appearanceSwitchingEnabled()) return;
  services_.defaults.setBool(kAppearanceSwitchingKey, enabled);
  changed();
}

std::string GeneralSettings::defaultCurrency() const {
  return services_.defaults.stringValue(kDefaultCurrencyKey)
      .value_or(std::string(kFallbackCurrency));
}

void GeneralSettings::setDefaultCurrency(const std::string& code) {
  // Choosing the fallback while no currency is stored also ends here, and the key stays unset.
  if (code.empty() || code == defaultCurrency()) return;
  services_.defaults.setString(kDefaultCurrencyKey, code);
  changed();
}

void GeneralSettings::setLoginEnabled(bool enabled) {
  const std::string operation = enabled ? "register" : "unregister";
  auto failure = enabled ? services_.loginItems.registerLoginItem()
                         : services_.loginItems.unregisterLoginItem();
  if (failure) {
    services_.log.error(LogCategory::app, "Login item: {} failed: {}", operation, *failure);
  } else {
    services_.log.info(LogCategory::app, "Login item: {} succeeded", operation);
  }
  // Asks the desktop again instead of trusting `enabled`: a registration can succeed and still
  // wait for approval, and a failed call may leave the old state. Listeners are told in either
  // case, so a switch can return to the real state.
  refreshLoginState();
  changed();
}

void GeneralSettings::openStartupSettings() {
  services_.loginItems.openStartupSettings();
}

// `stringValue` tells an unset key from a stored "off", which the plain bool from `boolValue`
// cannot.
bool GeneralSettings::readUpdateFlag() const {
  // Checking is on until the user turns it off.
  if (!services_.defaults.stringValue(kAutomaticUpdateChecksKey)) return true;
  return services_.defaults.boolValue(kAutomaticUpdateChecksKey);
}

void GeneralSettings::setChecksForUpdates(bool enabled) {
  // Written even when the value is the same, so turning checks on explicitly replaces the unset
  // default.
  services_.defaults.setBool(kAutomaticUpdateChecksKey, enabled);
  checksForUpdates_ = readUpdateFlag();
  changed();
}

std::string_view GeneralSettings::loginFooter() const {
  // The order decides when both apply: running outside an installed location hides the approval
  // hint.
  if (!installed_) return SettingsTexts::kLoginBuildFolderFooter;
  if (loginNeedsApproval_) return SettingsTexts::kLoginApprovalFooter;
  return SettingsTexts::kLoginFooter;
}

std::string_view GeneralSettings::updatesFooter() const {
  return checksForUpdates_ ? SettingsTexts::kUpdatesOnFooter : SettingsTexts::kUpdatesOffFooter;
}

std::string_view GeneralSettings::windowActionsFooter() const {
  // The user's switch comes before the desktop's ability, so a switched-off feature shows the
  // "off" text even where windows cannot be moved.
  if (!windowActionsEnabled()) return SettingsTexts::kWindowActionsOffFooter;
  return windowsMovable_ ? SettingsTexts::kWindowActionsReadyFooter
                         : SettingsTexts::kWindowActionsUnavailableFooter;
}

std::string_view GeneralSettings::windowSwitchingFooter() const {
  if (!windowSwitchingEnabled()) return SettingsTexts::kWindowSwitchingOffFooter;
  return windowsListable_ ? SettingsTexts::kWindowSwitchingReadyFooter
                          : SettingsTexts::kWindowSwitchingUnavailableFooter;
}

bool GeneralSettings::sessionCommandsEnabled() const {
  // The `orvik::` is needed: inside the class the bare name finds this member, which takes no
  // argument.
  return orvik::sessionCommandsEnabled(services_.defaults);
}

void GeneralSettings::setSessionCommandsEnabled(bool enabled) {
  if (enabled == sessionCommandsEnabled()) return;
  services_.defaults.setBool(SessionCommands::kEnabledKey, enabled);
  changed();
}

std::string_view GeneralSettings::appearanceFooter() const {
  return appearanceSwitchingEnabled() ? SettingsTexts::kAppearanceOnFooter
                                      : SettingsTexts::kAppearanceOffFooter;
}

void GeneralSettings::changed() {
  if (onChange_) onChange_();
}

}  // namespace orvik
