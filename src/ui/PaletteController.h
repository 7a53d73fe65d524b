#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "palette/AppModel.h"
#include "platform/Log.h"
#include "platform/Screens.h"
#include "stores/Quicklink.h"

class QKeyEvent;

namespace orvik {

class CommandPanel;
class IconCache;
class PaletteView;

// Shows, sizes and places the palette panel, and turns its keys and clicks into model operations.
// One per process, created at launch; lives on the main thread.
class PaletteController : public QObject {
 public:
  // What the palette asks of the rest of Orvik.
  struct Actions {
    std::function<void(const PaletteItem&)> perform;
    // Shift+Return: as `perform`, but an application is started again even where it has a window
    // to switch to. Empty: Shift+Return performs as Return does.
    std::function<void(const PaletteItem&)> performNewCopy;
    // Pins the highlighted row up (+1) or down (-1) for the typed text.
    std::function<void(std::int64_t)> nudgeSelection;
    // The quicklinks as stored now; nothing when they cannot be read.
    std::function<std::optional<std::vector<Quicklink>>()> loadQuicklinks;
    std::function<void()> refreshRatesIfStale;
    // Whether the desktop is dark.
    std::function<bool()> isDark;
    // Runs first on each summon, while the window the user came from still has the focus.
    std::function<void()> summoning;
    // Opens the settings window (Ctrl+Comma).
    std::function<void()> openSettings;
    // The palette was hidden, whatever hid it.
    std::function<void()> hidden;
    // Any key but Return: a row waiting for its second Return goes back. True when one was
    // waiting.
    std::function<bool()> cancelConfirmation;
  };

  // `icons` may be null (applications then show the generic icon).
  PaletteController(AppModel& model, Actions actions, Screens& screens, Log& log, IconCache* icons);
  ~PaletteController() override;

  // How long after getting the keyboard a loss of it is taken for the window manager settling.
  static constexpr std::chrono::milliseconds kSettleTime{500};

  // Makes the palette's window and draws it once, hidden, so that the first summon only maps it.
  // Done once Orvik answers its shortcut rather than before: it is a third of the start-up's
  // work, and nothing needs it until the first summon, which would do it anyway.
  void prepareWindow();

  CommandPanel& panel() const { return *panel_; }
  PaletteView& view() const { return *view_; }

  // `activationToken` vouches for the request that summoned the palette, so that it may take
  // the keyboard (see WindowActivation.h); empty when the request carried none.
  void present(const std::string& activationToken = {});
  void hide();
  // Hides a visible palette, shows a hidden one.
  void toggle(const std::string& activationToken = {});
  void fitHeight();
  // True when the key was the palette's; false when it goes on to the search field.
  bool handleKey(const QKeyEvent& event);
  void activateSelection();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void activate(const PaletteItem& item, bool newCopy = false);
  void scheduleFit();

  AppModel& model_;
  Actions actions_;
  Screens& screens_;
  Log& log_;
  std::unique_ptr<CommandPanel> panel_;
  // The summons being shown: when the panel got the keyboard, and with which token, so that a
  // window manager that hands the keyboard on right after (from a window closed just before)
  // can be asked once more.
  QElapsedTimer keySince_;
  std::string activationToken_;
  bool askedAgain_ = false;
  PaletteView* view_;
  std::size_t observer_;
  bool fitPending_ = false;
};

}  // namespace orvik
