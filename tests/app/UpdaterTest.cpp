/*
 * Runs an Updater and its UpdateController against a fake clock, a queue moved by hand and an HTTP
 * client whose answers the tests supply. Two paths are followed: a scheduled check leaves a found
 * version pending without opening a window, while a check the user asks for goes through the
 * prompts and clears what was pending. Tests prepare `defaults` before building the updater,
 * trigger a check, answer the waiting request, then inspect `changes`, `effects` and the stored
 * settings.
 */
#include "app/Updater.h"

#include <gtest/gtest.h>

#include "support/FakeClock.h"
#include "support/ManualQueue.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingDesktop.h"
#include "support/RecordingLog.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::Effects;

// Records what the update window was asked to show, in `effects`, and keeps the last offer's
// answer callback for the test to call.
class RecordingPrompts : public UpdatePrompts {
 public:
  // Keeps a reference, so the Effects object must outlive the prompts; the fixture declares it
  // first for that reason.
  explicit RecordingPrompts(Effects& effects) : effects_(effects) {}
  void showChecking() override { effects_.add("checking"); }
  void showMessage(const std::string& message) override { effects_.add("message " + message); }
  void showUpdate(const UpdateOffer& offer, std::function<void(UpdateChoice)> choose) override {
    effects_.add("offer " + offer.heading + " / " + offer.detail + " / " + offer.notes);
    answer = std::move(choose);
  }
  // Empty until the first offer, and calling it then would throw std::bad_function_call.
  std::function<void(UpdateChoice)> answer;

 private:
  Effects& effects_;
};

// The tag goes into the page address as well, so an "open" effect reveals which release was
// chosen.
std::string feed(std::string_view tag) {
  return R"({"tag_name": ")" + std::string(tag) + R"(", "html_url": "https://example.org/r/)" +
         std::string(tag) + R"(", "body": "Notes", "draft": false, "prerelease": false})";
}

class UpdaterTest : public ::testing::Test {
 protected:
  testing::FakeClock clock;
  testing::ManualQueue queue{&clock};
  testing::MemoryDefaults defaults;
  testing::ManualHttpClient http;
  // Shared by the workspace and the prompts, so windows shown and pages opened appear in one
  // sequence.
  Effects effects;
  testing::RecordingWorkspace workspace{queue, effects};
  testing::RecordingLog log;
  RecordingPrompts prompts{effects};
  // What onPendingChange reported, in order; an empty entry records that the pending version was
  // cleared.
  std::vector<std::optional<std::string>> changes;
  int activations = 0;

  // A factory rather than a member, because some tests must write `defaults` first and one
  // destroys the updater early. The change callback is attached after construction.
  std::unique_ptr<Updater> makeUpdater() {
    auto updater = std::make_unique<Updater>(
        UpdateController::Services{http, queue, clock, defaults, workspace, log},
        UpdateController::Build{"0.1.0", "https://feed.example.org/latest"}, prompts,
        [this] { ++activations; });
    updater->onPendingChange = [this](const std::optional<std::string>& v) {
      changes.push_back(v);
    };
    return updater;
  }

  void answerFeed(std::string_view tag) {
    // Catches a check that was not sent. A failed ASSERT leaves only this helper, so the calling
    // test continues.
    ASSERT_FALSE(http.pending.empty());
    http.answerAll(HttpResult{std::nullopt, 200, feed(tag)});
  }
  // Runs the first scheduled check and answers it with `tag`.
  void scheduledCheckFinds(std::string_view tag) {
    // Relies on automatic checks being on and no recent check being stored; otherwise no request
    // would be waiting at this point.
    queue.advance(UpdateController::kFirstCheckDelay);
    answerFeed(tag);
  }
};

TEST_F(UpdaterTest, PendingVersionNotifiesOnlyRealChanges) {
  auto updater = makeUpdater();
  updater->setPendingVersion(std::nullopt);  // absent to absent
  updater->setPendingVersion("2.1");
  updater->setPendingVersion("2.1");  // the same string
  updater->setPendingVersion("2.2");
  updater->setPendingVersion(std::nullopt);
  updater->setPendingVersion(std::nullopt);
  // Six calls give three notices: 2.1, 2.2 and the clearing.
  EXPECT_EQ(changes, (std::vector<std::optional<std::string>>{"2.1", "2.2", std::nullopt}));

  // Without a callback the value is still kept.
  updater->onPendingChange = nullptr;
  updater->setPendingVersion("3.0");
  EXPECT_EQ(updater->pendingVersion(), "3.0");
}

TEST_F(UpdaterTest, ScheduledFindBecomesPendingOnceWithoutAWindow) {
  auto updater = makeUpdater();
  scheduledCheckFinds("v2.1");
  // The pending text is normalized, without the v, so the plain "2.1" answered a day later counts
  // as the same version.
  EXPECT_EQ(updater->pendingVersion(), "2.1");
  // 1024 * 1024 is 1,048,576 bytes: the request caps the body at one mebibyte.
  EXPECT_EQ(http.lastLimits->maxBodyBytes, 1024u * 1024u);
  EXPECT_TRUE(http.lastLimits->httpsOnly);

  // A day later the feed still names 2.1: no second notice.
  queue.advance(UpdateController::kCheckInterval);
  answerFeed("2.1");
  EXPECT_EQ(changes, (std::vector<std::optional<std::string>>{"2.1"}));
  // The streamed message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(effects.list.empty()) << effects.list.front();
}

TEST_F(UpdaterTest, UserCheckShowsTheUpdateAndClearsThePendingVersion) {
  auto updater = makeUpdater();
  scheduledCheckFinds("2.1");
  // Drops the notice of the scheduled find, leaving only what the user's check causes.
  changes.clear();

  updater->controller().checkForUpdates();
  EXPECT_EQ(activations, 1);
  answerFeed("2.1");
  // Showing the offer is enough to clear the pending version; no choice has been made yet.
  EXPECT_EQ(updater->pendingVersion(), std::nullopt);
  EXPECT_EQ(changes, (std::vector<std::optional<std::string>>{std::nullopt}));
  EXPECT_EQ(effects.list,
            (std::vector<std::string>{"checking",
                                      "offer Orvik 2.1 is available / You have 0.1.0. / Notes"}));

  prompts.answer(UpdateChoice::download);
  // Choosing to download opens the release's page through the workspace.
  EXPECT_EQ(effects.list.back(), "open https://example.org/r/2.1");
  EXPECT_EQ(changes.size(), 1u);  // finishing with nothing pending tells no one
}

TEST_F(UpdaterTest, EachUserSessionEndsWithNothingPending) {
  struct Case {
    const char* name;
    std::string tag;
    std::optional<UpdateChoice> choice;
    std::string lastEffect;
  } cases[] = {
      {"up to date", "0.1.0", std::nullopt, "message Orvik is up to date (0.1.0)"},
      {"remind me later", "3.0", UpdateChoice::later,
       "offer Orvik 3.0 is available / You have 0.1.0. / Notes"},
      {"skip", "3.0", UpdateChoice::skip, "offer Orvik 3.0 is available / You have 0.1.0. / Notes"},
  };
  for (const auto& c : cases) {
    // Each pass gets a new updater over the same `defaults`, so the version skipped in the last
    // case is still stored when the loop ends.
    auto updater = makeUpdater();
    updater->setPendingVersion("2.0");
    updater->controller().checkForUpdates();
    answerFeed(c.tag);
    // An up-to-date answer makes no offer, so that case has no choice to give.
    if (c.choice) prompts.answer(*c.choice);
    EXPECT_EQ(updater->pendingVersion(), std::nullopt) << c.name;
    // For later and skip the offer is still the last effect: neither choice shows or opens
    // anything more.
    EXPECT_EQ(effects.list.back(), c.lastEffect) << c.name;
    effects.list.clear();
  }
  EXPECT_EQ(defaults.stringValue(kSkippedUpdateVersionKey), "3.0");
}

TEST_F(UpdaterTest, AFailedUserCheckSaysWhyAndIsNotCountedAsACheck) {
  auto updater = makeUpdater();
  updater->controller().checkForUpdates();
  updater->controller().checkForUpdates();  // a second click only brings the window forward
  // The second call joins the check already under way instead of sending another request, though
  // "checking" is shown again.
  ASSERT_EQ(http.pending.size(), 1u);
  http.answerAll(HttpResult{"The request timed out.", std::nullopt, ""});
  EXPECT_EQ(effects.list, (std::vector<std::string>{
                              "checking", "checking",
                              "message Could not check for updates: The request timed out."}));
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::error,
                           "Update check failed: The request timed out."));
  // With no time stored, a failed attempt does not make the next check wait a day.
  EXPECT_FALSE(defaults.stringValue(kLastUpdateCheckKey));
}

TEST_F(UpdaterTest, ASkippedVersionIsOfferedOnlyWhenTheUserAsks) {
  defaults.setString(kSkippedUpdateVersionKey, "2.1");
  auto updater = makeUpdater();
  // "v2.1.0" is held back by a stored "2.1" because the two compare as versions, where trailing
  // zeros do not count; a string comparison would offer it.
  scheduledCheckFinds("v2.1.0");
  EXPECT_EQ(updater->pendingVersion(), std::nullopt);

  updater->controller().checkForUpdates();
  answerFeed("2.1");
  EXPECT_EQ(effects.list.back(), "offer Orvik 2.1 is available / You have 0.1.0. / Notes");

  // A newer one than the skipped version is offered again by the schedule.
  queue.advance(UpdateController::kCheckInterval);
  answerFeed("2.2");
  EXPECT_EQ(updater->pendingVersion(), "2.2");
}

TEST_F(UpdaterTest, FirstCheckComesSoonAfterStartWhenTheLastIsADayOld) {
  auto updater = makeUpdater();
  // No earlier check is stored, so the first one is due after the short delay: nothing 1 ms before
  // it, one request exactly on it.
  queue.advance(UpdateController::kFirstCheckDelay - 1ms);
  EXPECT_TRUE(http.requests.empty());
  queue.advance(1ms);
  ASSERT_EQ(http.requests, std::vector<std::string>{"https://feed.example.org/latest"});
  answerFeed("0.1.0");
  // The time is stored as whole seconds since the epoch, in a double. Finding nothing newer still
  // counts as a completed check.
  auto now = std::chrono::duration_cast<std::chrono::seconds>(clock.now().time_since_epoch());
  EXPECT_EQ(defaults.doubleValue(kLastUpdateCheckKey), static_cast<double>(now.count()));

  // Then once a day.
  queue.advance(UpdateController::kCheckInterval - 1ms);
  // `requests` keeps answered ones too, so its size is the number of checks sent so far.
  EXPECT_EQ(http.requests.size(), 1u);
  queue.advance(1ms);
  EXPECT_EQ(http.requests.size(), 2u);
}

TEST_F(UpdaterTest, ARecentCheckPutsTheFirstOneOffUntilADayHasPassed) {
  auto twoHoursAgo =
      std::chrono::duration_cast<std::chrono::seconds>((clock.now() - 2h).time_since_epoch());
  defaults.setDouble(kLastUpdateCheckKey, static_cast<double>(twoHoursAgo.count()));
  // A feed address in the settings takes precedence over the one passed in Build.
  defaults.setString(kUpdateFeedURLKey, "https://mirror.example.net/feed.json");
  auto updater = makeUpdater();
  // Two of the 24 hours have passed, which leaves 22. The stored time is cut to whole seconds, so
  // the test steps by a second rather than a millisecond.
  queue.advance(22h - 1s);
  EXPECT_TRUE(http.requests.empty());
  queue.advance(1s);
  EXPECT_EQ(http.requests, std::vector<std::string>{"https://mirror.example.net/feed.json"});
}

TEST_F(UpdaterTest, TheAutomaticCheckFlagStartsAndStopsTheSchedule) {
  auto updater = makeUpdater();
  UpdateController& controller = updater->controller();
  EXPECT_TRUE(controller.automaticallyChecksForUpdates());
  controller.setAutomaticallyChecksForUpdates(false);
  EXPECT_EQ(defaults.stringValue(kAutomaticUpdateChecksKey), "false");
  // Long enough for the first check and a daily one; the check scheduled when the updater was
  // built must have been cancelled.
  queue.advance(48h);
  EXPECT_TRUE(http.requests.empty());

  controller.setAutomaticallyChecksForUpdates(true);
  // Switching back on begins with the short first delay again, as no check has been stored.
  queue.advance(UpdateController::kFirstCheckDelay);
  EXPECT_EQ(http.requests.size(), 1u);
}

TEST_F(UpdaterTest, AnOffSwitchInTheSettingsKeepsAStartedOrvikQuiet) {
  defaults.setBool(kAutomaticUpdateChecksKey, false);
  auto updater = makeUpdater();
  queue.advance(72h);
  EXPECT_TRUE(http.requests.empty());
  // Nothing is scheduled at all, rather than a timer that wakes up and declines to check.
  EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(UpdaterTest, AnswersArrivingAfterTheUpdaterIsGoneAreDropped) {
  auto updater = makeUpdater();
  updater->controller().checkForUpdates();
  // The request outlives the updater, and answerFeed requires it to be still waiting. Its late
  // answer must not reach the destroyed object or show an offer.
  updater.reset();
  answerFeed("9.0");
  EXPECT_EQ(effects.list, std::vector<std::string>{"checking"});
}

}  // namespace
}  // namespace orvik
