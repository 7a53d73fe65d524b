#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "palette/PaletteFiles.h"
#include "platform/AppearanceService.h"
#include "platform/Background.h"
#include "platform/Clipboard.h"
#include "platform/SearchProviders.h"
#include "platform/WindowSystem.h"
#include "platform/Workspace.h"

namespace orvik {

class AppModel;
class SessionCommands;
struct PaletteItem;
struct ProviderHit;
struct FallbackSearch;
class WindowSwitching;

// Performs the palette's rows with the desktop: launches, opens, moves the window, switches the
// appearance or copies, and keeps what the user taught (launches, counters, pins) in the stores.
// One per launcher, created after the model and gone before it; main thread.
class RowPerformer {
 public:
  // The performer keeps references: each must outlive it.
  struct Roles {
    Background& background;
    Workspace& workspace;
    Clipboard& clipboard;
    WindowSystem& windows;
    AppearanceService& appearance;
    // Null where no search provider is asked (the rows never appear then).
    SearchProviders* searchProviders = nullptr;
    // Null where the session cannot be asked (the rows never appear then).
    SessionCommands* sessionCommands = nullptr;
  };

  RowPerformer(AppModel& model, const PaletteFiles& files, Roles roles);
  ~RowPerformer();
  RowPerformer(const RowPerformer&) = delete;
  RowPerformer& operator=(const RowPerformer&) = delete;

  // Counts the activation, records a launch where the row has a rank key, then performs it. An
  // application that has an open window is switched to, unless `newCopy` asks for another copy.
  // Never fails toward the caller; failures are logged. A session command that asks for a
  // second Return is neither counted nor performed until it gets it.
  void perform(const PaletteItem& item, bool newCopy = false);
  // Where windows can be switched to; null (the start) launches every application.
  void setWindowSwitching(WindowSwitching* switching) { windowSwitching_ = switching; }
  // What asks for the exchange rates now, from the row that explains their absence; false where
  // nothing downloads them.
  void setFetchRates(std::function<bool()> fetchRates) { fetchRates_ = std::move(fetchRates); }
  // Pins the highlighted row up (+1) or down (-1) for the current text.
  void nudgeSelection(std::int64_t delta);

 private:
  void recordLaunch(const std::string& rankKey);
  void performProviderRow(const ProviderHit& hit);
  void performFallback(const FallbackSearch& search);

  AppModel& model_;
  PaletteFiles files_;
  Roles roles_;
  WindowSwitching* windowSwitching_ = nullptr;
  std::function<bool()> fetchRates_;
};

}  // namespace orvik
