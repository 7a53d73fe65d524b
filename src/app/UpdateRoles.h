#pragma once

#include <functional>
#include <string>

namespace orvik {

// The two outside roles an update check talks to. Both live on the main thread.

// Told about the course of each update the checker finds, so that the rest of Orvik can remind
// the user gently (a dot on the tray icon) instead of interrupting them.
class UpdateReminders {
 public:
  virtual ~UpdateReminders() = default;
  // Whether scheduled finds are left to a gentle reminder rather than a window of their own.
  virtual bool supportsGentleScheduledUpdateReminders() const = 0;
  // An update with `displayVersion` is about to be shown; `userInitiated` when the user asked.
  virtual void willHandleShowingUpdate(const std::string& displayVersion, bool userInitiated) = 0;
  // The user has the update in front of them.
  virtual void didGiveUserAttention() = 0;
  // The user is done with the update (downloaded, skipped or put off).
  virtual void willFinishUpdateSession() = 0;
  // A window is about to ask the user something.
  virtual void willShowModalAlert() = 0;
};

// What a user-initiated check shows: one small window whose content follows the check.
struct UpdateOffer {
  std::string heading;  // "Orvik 1.4 is available"
  std::string detail;   // "You have 0.1.0."
  std::string notes;    // the release notes, plain text or Markdown
  std::string pageURL;  // the release page "Download…" opens
  bool operator==(const UpdateOffer&) const = default;
};

enum class UpdateChoice { download, skip, later };

class UpdatePrompts {
 public:
  virtual ~UpdatePrompts() = default;
  // The check has started.
  virtual void showChecking() = 0;
  // A finished check: "Orvik is up to date (0.1.0)" or "Could not check for updates: …".
  virtual void showMessage(const std::string& message) = 0;
  // A newer release. `choose` runs once with the user's answer; closing the window is `later`.
  virtual void showUpdate(const UpdateOffer& offer, std::function<void(UpdateChoice)> choose) = 0;
};

}  // namespace orvik
