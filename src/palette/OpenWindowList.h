#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index/AppEntry.h"
#include "palette/WindowHit.h"
#include "palette/WindowOwners.h"
#include "platform/Defaults.h"
#include "platform/OpenWindows.h"
#include "text/FuzzyText.h"

namespace orvik {

// Other applications' windows as the desktop listed them last, each matched to its application.
// The launcher asks again at every summon, so the list is as fresh as the palette. Where no
// desktop is attached (a terminal's `orvik query`), the desktop cannot list windows, or the user
// switched it off, the list stays empty. Main thread; the desktop must outlive the list.
class OpenWindowList {
 public:
  static constexpr std::string_view kEnabledKey = "windowSwitchingEnabled";

  // One listed window with its folded texts: the title, and the application's name followed by
  // the title. The longer second text scores a little below the application's own row for the
  // same letters, so typing an application's name puts the application above its windows.
  struct Entry {
    WindowHit hit;
    FuzzyText title;
    FuzzyText appAndTitle;
  };

  explicit OpenWindowList(Defaults& defaults) : defaults_(defaults) {}
  OpenWindowList(const OpenWindowList&) = delete;
  OpenWindowList& operator=(const OpenWindowList&) = delete;

  // Whether the user lets Orvik offer windows: on unless switched off.
  static bool enabled(const Defaults& defaults);

  void attach(OpenWindows& desktop) { desktop_ = &desktop; }
  OpenWindows* desktop() const { return desktop_; }
  // Windows are offered: a desktop is attached, can list them, and the setting is on.
  bool offered() const;

  // Runs after the windows, or the applications they are matched to, have changed.
  void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
  // The applications windows are matched to (the model's index).
  void setApps(const std::vector<AppEntry>& apps);
  // Asks the desktop for its windows and keeps the answer; `done` (may be empty) runs once the
  // list is final, also when nothing could be asked. An answer to an older request that comes
  // after a newer one is dropped.
  void refresh(std::function<void()> done = {});

  // Most recently used first.
  const std::vector<Entry>& entries() const { return entries_; }
  // The most recently used window of the application `desktopFileID`; null when it has none.
  const WindowHit* mostRecentOf(std::string_view desktopFileID) const;
  // The applications that have a window, by desktop-file ID.
  std::vector<std::string> runningApps() const;

 private:
  void take(std::vector<OpenWindow> windows);
  void match();

  Defaults& defaults_;
  OpenWindows* desktop_ = nullptr;
  std::function<void()> onChange_;
  struct App {
    std::string name;
    std::string path;
    std::string id;
  };
  std::vector<App> apps_;
  WindowOwners owners_;
  std::vector<OpenWindow> windows_;
  std::vector<Entry> entries_;
  // Tells answers to old requests apart, and answers arriving after the list has gone.
  std::shared_ptr<unsigned> requests_ = std::make_shared<unsigned>(0);
};

}  // namespace orvik
