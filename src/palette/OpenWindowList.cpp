/*
 * Keeps the desktop's open windows, each paired with its app where one is found and folded for
 * matching. `refresh` asks the desktop and `take` stores the answer; `setApps` supplies the apps.
 * After a change on either side `match` rebuilds `entries_`, then `onChange_` fires. The lookups
 * read `entries_` alone.
 */
#include "palette/OpenWindowList.h"

#include <algorithm>

namespace orvik {

bool OpenWindowList::enabled(const Defaults& defaults) {
  // Switching is what a user expects of a launcher: it is on until switched off.
  if (!defaults.stringValue(kEnabledKey)) return true;
  return defaults.boolValue(kEnabledKey);
}

bool OpenWindowList::offered() const {
  return desktop_ && enabled(defaults_) && desktop_->supportsWindowList();
}

void OpenWindowList::setApps(const std::vector<AppEntry>& apps) {
  apps_.clear();
  apps_.reserve(apps.size());
  for (const auto& app : apps)
    apps_.push_back({app.name, app.path, app.desktopFileID});
  // An owner found later is an index into `apps_`, so both must be built from the same list in the
  // same order.
  owners_ = WindowOwners(apps);
  if (windows_.empty()) return;
  match();
  if (onChange_) onChange_();
}

void OpenWindowList::refresh(std::function<void()> done) {
  // Numbers the request so a late answer is recognised: if 4 answers after 5 was sent, 4 != 5 and
  // its windows are dropped, though its `done` still runs.
  const unsigned request = ++*requests_;
  if (!desktop_ || !enabled(defaults_)) {
    take({});
    if (done) done();
    return;
  }
  // Asked even where the desktop could not list windows before: a window manager may have
  // started since, and the adapter finds out as it is asked.
  std::weak_ptr<unsigned> requests = requests_;
  desktop_->listWindows(
      [this, requests, request, done = std::move(done)](std::vector<OpenWindow> windows) {
        auto alive = requests.lock();
        // A failed lock means this object is gone, so no member may be touched; `done` is not
        // called then.
        if (!alive) return;
        if (*alive == request) {
          if (!desktop_->supportsWindowList()) windows.clear();
          take(std::move(windows));
        }
        if (done) done();
      });
}

void OpenWindowList::take(std::vector<OpenWindow> windows) {
  if (windows == windows_) return;
  windows_ = std::move(windows);
  match();
  if (onChange_) onChange_();
}

void OpenWindowList::match() {
  entries_.clear();
  entries_.reserve(windows_.size());
  for (const auto& window : windows_) {
    WindowHit hit{window, window.appClass, {}, {}};
    if (auto owner = owners_.ownerOf(window.appClass, window.appInstance)) {
      const App& app = apps_[*owner];
      hit.appName = app.name;
      hit.appPath = app.path;
      hit.appID = app.id;
    }
    FuzzyText title = FuzzyText::fold(window.title);
    FuzzyText appAndTitle = FuzzyText::fold(hit.appName + " " + window.title);
    entries_.push_back({std::move(hit), std::move(title), std::move(appAndTitle)});
  }
}

// Takes the first match, so recency rests on the order the desktop listed the windows in. The
// pointer holds only until the next `match`.
const WindowHit* OpenWindowList::mostRecentOf(std::string_view desktopFileID) const {
  if (desktopFileID.empty()) return nullptr;
  for (const auto& entry : entries_) {
    if (entry.hit.appID == desktopFileID) return &entry.hit;
  }
  return nullptr;
}

std::vector<std::string> OpenWindowList::runningApps() const {
  std::vector<std::string> ids;
  for (const auto& entry : entries_) {
    if (!entry.hit.appID.empty()) ids.push_back(entry.hit.appID);
  }
  // `unique` removes only equal neighbours, so the sort must come first; an app with three windows
  // then appears once.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace orvik
