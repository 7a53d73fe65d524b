#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "app/ReleaseVersion.h"
#include "app/UpdateCheck.h"
#include "app/UpdateRoles.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/Workspace.h"

namespace orvik {

// Settings the update checks keep in the user's settings file.
inline constexpr std::string_view kAutomaticUpdateChecksKey = "automaticallyCheckForUpdates";
inline constexpr std::string_view kUpdateFeedURLKey = "updateFeedURL";
inline constexpr std::string_view kLastUpdateCheckKey = "lastUpdateCheckTime";  // Unix seconds
inline constexpr std::string_view kSkippedUpdateVersionKey = "skippedUpdateVersion";

// Orvik's update checker: it asks the release feed once a day on its own (while automatic
// checks are on) and whenever the user asks, and reports what it finds to the reminders and,
// for the user's own checks, in a window. It never downloads or installs anything: "Download…"
// opens the release page, and the system's package manager installs.
//
// Main thread. Holds references to everything it is given; they must outlive it.
class UpdateController {
 public:
  struct Services {
    HttpClient& http;
    MainQueue& queue;
    Clock& clock;
    Defaults& defaults;
    Workspace& workspace;
    Log& log;
  };
  struct Build {
    std::string runningVersion;  // "0.1.0"
    std::string defaultFeedURL;  // used while the setting is absent or blank
  };

  // A started Orvik checks soon when the last check is old, but not while it is still busy
  // starting up; after that, once a day.
  static constexpr std::chrono::milliseconds kFirstCheckDelay = std::chrono::seconds(5);
  static constexpr std::chrono::milliseconds kCheckInterval = std::chrono::hours(24);

  UpdateController(Services services, Build build, UpdateReminders& reminders,
                   UpdatePrompts& prompts);
  ~UpdateController();
  UpdateController(const UpdateController&) = delete;
  UpdateController& operator=(const UpdateController&) = delete;

  // Starts the schedule of automatic checks.
  void startUpdater();

  // The automatic-check flag; on unless the user turned it off. Turning it on schedules the
  // next check as at start; turning it off cancels it.
  bool automaticallyChecksForUpdates() const;
  void setAutomaticallyChecksForUpdates(bool on);

  // The user's own check: the window appears at once and shows the outcome.
  void checkForUpdates();

  std::string feedURL() const;
  const ReleaseVersion& runningVersion() const { return running_; }

 private:
  void scheduleFirstCheck();
  void scheduleAfter(std::chrono::milliseconds delay);
  void runScheduledCheck();
  void finishUserCheck(const UpdateCheckOutcome& outcome);
  void offer(const Release& release);
  void noteOutcome(const UpdateCheckOutcome& outcome, bool userInitiated);
  bool isSkipped(const ReleaseVersion& version) const;

  Services services_;
  Build build_;
  ReleaseVersion running_;
  UpdateReminders& reminders_;
  UpdatePrompts& prompts_;
  TaskHandle nextCheck_;
  bool userCheckRunning_ = false;
  // Completions that arrive after the controller is gone find this expired.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orvik
