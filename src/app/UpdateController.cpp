/*
 * Runs two kinds of update check over the same feed: scheduled ones, each of which queues its
 * successor, and the user's own, which reports into a window. Both record their outcome in
 * noteOutcome, whose stored time sets the delay of the first check after a start. A newer release
 * goes to the reminders and, where a window is due, through `offer`. Callbacks hold a weak pointer
 * to `alive_` and return once the controller is gone.
 */
#include "app/UpdateController.h"

#include <cmath>

namespace orvik {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;
using std::chrono::seconds;

bool isBlank(const std::string& text) {
  // An empty string counts as blank too, as nothing is found in it.
  return text.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

// A running version that cannot be parsed becomes "0". The argument of `value_or` is evaluated on
// every construction, so "0" itself must always parse. `running_` reads `build_`, which therefore
// has to stay declared before it.
UpdateController::UpdateController(Services services, Build build, UpdateReminders& reminders,
                                   UpdatePrompts& prompts)
    : services_(services),
      build_(std::move(build)),
      running_(ReleaseVersion::parse(build_.runningVersion).value_or(*ReleaseVersion::parse("0"))),
      reminders_(reminders),
      prompts_(prompts) {}

UpdateController::~UpdateController() {
  // Drops the queued check; a request already under way is not cancelled, but its completion finds
  // `alive_` expired.
  nextCheck_.cancel();
}

void UpdateController::startUpdater() {
  if (automaticallyChecksForUpdates()) scheduleFirstCheck();
}

bool UpdateController::automaticallyChecksForUpdates() const {
  // On until the user says otherwise.
  if (!services_.defaults.stringValue(kAutomaticUpdateChecksKey)) return true;
  return services_.defaults.boolValue(kAutomaticUpdateChecksKey);
}

void UpdateController::setAutomaticallyChecksForUpdates(bool on) {
  // Read before the write, because an absent setting already counts as on: storing `true` over it
  // is no change and leaves the schedule as it is.
  bool was = automaticallyChecksForUpdates();
  services_.defaults.setBool(kAutomaticUpdateChecksKey, on);
  if (on == was) return;
  nextCheck_.cancel();
  if (on) scheduleFirstCheck();
}

std::string UpdateController::feedURL() const {
  auto configured = services_.defaults.stringValue(kUpdateFeedURLKey);
  if (configured && !isBlank(*configured)) return *configured;
  return build_.defaultFeedURL;
}

void UpdateController::scheduleFirstCheck() {
  milliseconds delay = kFirstCheckDelay;
  // A last check 10 hours ago gives a delay of 14 hours; one 30 hours ago leaves the 5 seconds.
  // With only 2 seconds of the day left, the delay is raised to 5. Infinite and NaN values are
  // ignored, as they cannot be converted to a clock time.
  if (auto last = services_.defaults.doubleValue(kLastUpdateCheckKey);
      last && std::isfinite(*last)) {
    auto lastCheck =
        WallTime(duration_cast<WallTime::duration>(std::chrono::duration<double>(*last)));
    auto since = duration_cast<milliseconds>(services_.clock.now() - lastCheck);
    // A last check in the future means the clock was set back: treat it as long ago.
    if (since >= milliseconds(0) && since < kCheckInterval) {
      delay = std::max(kFirstCheckDelay, kCheckInterval - since);
    }
  }
  scheduleAfter(delay);
}

void UpdateController::scheduleAfter(milliseconds delay) {
  // Replaces a check that is still queued, so that one schedule runs at a time.
  nextCheck_.cancel();
  std::weak_ptr<int> alive = alive_;
  nextCheck_ = services_.queue.postAfter(delay, [this, alive] {
    if (alive.lock()) runScheduledCheck();
  });
}

void UpdateController::runScheduledCheck() {
  // Returning here ends the chain, as no successor is queued; switching the flag on through the
  // setter starts it again.
  if (!automaticallyChecksForUpdates()) return;
  // Queued before the request goes out, so a failed or unanswered check does not stop the daily
  // round.
  scheduleAfter(kCheckInterval);
  std::weak_ptr<int> alive = alive_;
  services_.log.info(LogCategory::app, "Checking for updates");
  checkUpdateFeed(services_.http, feedURL(), running_, [this, alive](UpdateCheckOutcome outcome) {
    if (!alive.lock()) return;
    noteOutcome(outcome, false);
    if (outcome.kind != UpdateCheckOutcome::Kind::newer) return;
    const Release& release = *outcome.release;
    // A skipped version waits for the user's own check.
    if (isSkipped(release.version)) return;
    reminders_.willHandleShowingUpdate(release.version.text(), false);
    // With gentle reminders the report above is all that happens; the window opens only without
    // them.
    if (!reminders_.supportsGentleScheduledUpdateReminders()) offer(release);
  });
}

void UpdateController::checkForUpdates() {
  reminders_.willShowModalAlert();
  prompts_.showChecking();
  // Asking again during a check only brings the window back; the request under way will fill it.
  if (userCheckRunning_) return;
  userCheckRunning_ = true;
  std::weak_ptr<int> alive = alive_;
  services_.log.info(LogCategory::app, "Checking for updates at the user's request");
  checkUpdateFeed(services_.http, feedURL(), running_, [this, alive](UpdateCheckOutcome outcome) {
    if (!alive.lock()) return;
    // Cleared before the outcome is shown, so a check started from there sends its own request.
    userCheckRunning_ = false;
    noteOutcome(outcome, true);
    finishUserCheck(outcome);
  });
}

void UpdateController::finishUserCheck(const UpdateCheckOutcome& outcome) {
  switch (outcome.kind) {
    case UpdateCheckOutcome::Kind::newer:
      reminders_.willHandleShowingUpdate(outcome.release->version.text(), true);
      offer(*outcome.release);
      // Leaves without ending the session, because the user's answer to the offer ends it. The
      // other two outcomes end it below.
      return;
    case UpdateCheckOutcome::Kind::current:
      prompts_.showMessage("Orvik is up to date (" + running_.text() + ")");
      break;
    case UpdateCheckOutcome::Kind::failed:
      prompts_.showMessage("Could not check for updates: " + outcome.failure);
      break;
  }
  reminders_.willFinishUpdateSession();
}

void UpdateController::offer(const Release& release) {
  UpdateOffer shown{.heading = "Orvik " + release.version.text() + " is available",
                    .detail = "You have " + running_.text() + ".",
                    .notes = release.notes,
                    .pageURL = release.pageURL};
  std::weak_ptr<int> alive = alive_;
  // `release` is captured by value, since the outcome it comes from is gone by the time the user
  // answers later.
  prompts_.showUpdate(shown, [this, alive, release](UpdateChoice choice) {
    if (!alive.lock()) return;
    switch (choice) {
      case UpdateChoice::download:
        if (!services_.workspace.openURL(release.pageURL)) {
          services_.log.error(LogCategory::app, "Could not open the release page {}",
                              release.pageURL);
        }
        break;
      case UpdateChoice::skip:
        services_.defaults.setString(kSkippedUpdateVersionKey, release.version.text());
        services_.log.info(LogCategory::app, "Skipping version {}", release.version.text());
        break;
      case UpdateChoice::later:
        break;
    }
    reminders_.willFinishUpdateSession();
  });
  reminders_.didGiveUserAttention();
}

void UpdateController::noteOutcome(const UpdateCheckOutcome& outcome, bool userInitiated) {
  using Kind = UpdateCheckOutcome::Kind;
  if (outcome.kind == Kind::failed) {
    services_.log.error(LogCategory::app, "Update check failed: {}", outcome.failure);
    return;
  }
  // Only an answered check counts: a failed one at login is tried again at the next start.
  auto now = std::chrono::duration<double>(services_.clock.now().time_since_epoch()).count();
  // Stored as whole seconds, rounded down: 1000.9 becomes 1000.
  services_.defaults.setDouble(kLastUpdateCheckKey, std::floor(now));
  if (outcome.kind == Kind::newer) {
    services_.log.info(LogCategory::app, "Update {} is available", outcome.release->version.text());
  } else {
    services_.log.info(LogCategory::app, "Orvik {} is up to date", running_.text());
  }
}

bool UpdateController::isSkipped(const ReleaseVersion& version) const {
  auto skipped = services_.defaults.stringValue(kSkippedUpdateVersionKey);
  if (!skipped) return false;
  auto parsed = ReleaseVersion::parse(*skipped);
  // Only the same version is held back: skipping 1.4 still lets 1.5 through. A stored text that
  // does not parse skips nothing.
  return parsed && *parsed == version;
}

}  // namespace orvik
