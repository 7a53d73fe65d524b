#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Defaults.h"
#include "platform/Log.h"
#include "platform/LoginItems.h"
#include "platform/OpenWindows.h"
#include "platform/WindowSystem.h"
#include "stores/JsonStore.h"

namespace orvik {

// What the General tab shows and what its switches do: the stored settings, the state read from
// the desktop, and the footer and warning rows that follow from them. The tab only draws this.
// Lives on the main thread as long as the tab; the services outlive it.
class GeneralSettings {
 public:
  static constexpr std::string_view kWindowActionsKey = "windowActionsEnabled";
  static constexpr std::string_view kAppearanceSwitchingKey = "appearanceSwitchingEnabled";
  static constexpr std::string_view kAutomaticUpdateChecksKey = "automaticallyCheckForUpdates";

  struct Services {
    Defaults& defaults;
    LoginItems& loginItems;
    WindowSystem& windows;
    JsonStore& store;
    Log& log;
    // What lists other applications' windows; null where nothing can.
    OpenWindows* openWindows = nullptr;
  };

  explicit GeneralSettings(Services services);
  GeneralSettings(const GeneralSettings&) = delete;
  GeneralSettings& operator=(const GeneralSettings&) = delete;

  // Runs after every change of anything below, from the main thread.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

  // Re-reads whether windows can be moved, the login item and the offered currencies.
  void refresh();
  void refreshLoginState();

  // Stored settings.
  bool windowActionsEnabled() const;
  void setWindowActionsEnabled(bool enabled);
  bool windowSwitchingEnabled() const;
  void setWindowSwitchingEnabled(bool enabled);
  bool appearanceSwitchingEnabled() const;
  void setAppearanceSwitchingEnabled(bool enabled);
  // On unless the user turned it off.
  bool sessionCommandsEnabled() const;
  void setSessionCommandsEnabled(bool enabled);
  std::string defaultCurrency() const;
  void setDefaultCurrency(const std::string& code);

  // State read from the desktop.
  const std::vector<std::string>& currencies() const { return currencies_; }
  bool loginEnabled() const { return loginEnabled_; }
  bool loginNeedsApproval() const { return loginNeedsApproval_; }
  bool runsFromInstalledLocation() const { return installed_; }
  bool checksForUpdates() const { return checksForUpdates_; }

  // Registers or unregisters, then shows the status as the desktop reports it.
  void setLoginEnabled(bool enabled);
  void openStartupSettings();
  // Stores the flag, then shows it as read back.
  void setChecksForUpdates(bool enabled);

  // The rows below the switches and the footers.
  bool showsApprovalRow() const { return installed_ && loginNeedsApproval_; }
  bool showsBuildFolderWarning() const { return !installed_; }
  bool showsWindowActionsUnavailableRow() const {
    return windowActionsEnabled() && !windowsMovable_;
  }
  std::string_view loginFooter() const;
  std::string_view updatesFooter() const;
  std::string_view windowActionsFooter() const;
  bool showsWindowSwitchingUnavailableRow() const {
    return windowSwitchingEnabled() && !windowsListable_;
  }
  std::string_view windowSwitchingFooter() const;
  std::string_view appearanceFooter() const;

  // The codes the currency picker offers: those of the held rates, "EUR" and the current choice,
  // sorted. `rateCodes` is empty when no rates are held.
  static std::vector<std::string> offeredCurrencies(std::vector<std::string> rateCodes,
                                                    const std::string& current);

 private:
  void changed();
  bool readUpdateFlag() const;

  Services services_;
  std::function<void()> onChange_;
  // Read when the tab appears: the session's window manager does not change while it is open.
  bool windowsMovable_ = false;
  bool windowsListable_ = false;
  std::vector<std::string> currencies_;
  bool loginEnabled_ = false;
  bool loginNeedsApproval_ = false;
  bool installed_ = true;
  bool checksForUpdates_ = true;
};

}  // namespace orvik
