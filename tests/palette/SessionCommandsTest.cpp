// Session commands in the palette: offered as the system allows, a second Return for the ones
// that end the user's work, and the system's answer shown in the row.
#include <gtest/gtest.h>

#include "palette/ModelHarness.h"
#include "palette/SessionCommandRows.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::ModelHarness;
using Stage = SessionCommand::Stage;

// A vector copy of the action list, in the form the tests hand to allow().
const std::vector<SessionAction> kEverything(kAllSessionActions.begin(), kAllSessionActions.end());

// The tests play both sides of a session command. Performing a row stands for pressing Return, and
// the fake sessionControl records the call instead of carrying it out. allow() answers which
// actions the system permits, and done() on a recorded call gives the outcome. Time moves only
// when the queue is advanced.
class SessionCommandsTest : public ::testing::Test {
 protected:
  SessionCommandsTest() {
    h.startModel();
    // Lets the work queued at start run. No permission has been answered yet, so there are no
    // session rows until a test calls allow().
    h.queue.advance(100ms);
    // Counts how often the palette is told that a command went through, which is when it would
    // hide.
    h.session->setOnPerformed([this] { ++hides; });
  }

  // The session rows shown for `text`, by id.
  std::vector<std::string> sessionIds(const std::string& text) {
    h.model->setQuery(text);
    // The same text again is not a new text: the settings are read when the rows are.
    h.model->refreshResults(false);
    std::vector<std::string> ids;
    for (const auto& row : h.model->results())
      if (row.kind() == PaletteItem::Kind::session) ids.push_back(row.id());
    return ids;
  }
  // The highlighted row, after typing `text`: it must be the session row of `action`.
  PaletteItem rowFor(const std::string& text, SessionAction action) {
    h.model->setQuery(text);
    auto row = h.model->selectedItem();
    // An ASSERT cannot be used in a function that returns a value. A wrong row is recorded as a
    // failure and a plain ready row is returned, so the test can carry on.
    EXPECT_TRUE(row && row->id() == "session:" + std::string(rawValue(action))) << text;
    return row.value_or(PaletteItem{SessionCommand{action, Stage::ready, {}}});
  }
  // Returns a copy of the row as it is now, so it must be called again after each step. With
  // nothing highlighted, value() throws and the test fails.
  PaletteItem shown() { return h.model->selectedItem().value(); }
  std::int64_t activations(const std::string& id) {
    // Looks the id up without adding it: a command never performed counts as 0.
    const auto& counted = h.model->insights().activations;
    auto found = counted.find(id);
    return found == counted.end() ? 0 : found->second;
  }

  ModelHarness h;
  int hides = 0;
};

TEST_F(SessionCommandsTest, RowsFollowWhatTheSystemAllowsAndTheSetting) {
  EXPECT_TRUE(sessionIds("suspend").empty()) << "nothing before the system answers";
  // The query is still "suspend" from the line above. The row must appear without typing anything
  // again.
  h.sessionControl.allow({SessionAction::lock, SessionAction::suspend});
  EXPECT_EQ(h.model->query(), "suspend");
  EXPECT_EQ(h.model->results().front().id(), "session:suspend") << "the answer refreshes the rows";
  EXPECT_EQ(sessionIds("lock screen"), std::vector<std::string>{"session:lock"});
  EXPECT_TRUE(sessionIds("shut down").empty());

  // Asked again at each summons: the answer replaces the last one.
  h.session->refresh();
  // The second answer names shutDown alone, so lock must disappear: answers are not merged.
  h.sessionControl.allow({SessionAction::shutDown});
  EXPECT_EQ(sessionIds("shut down"), std::vector<std::string>{"session:shutDown"});
  EXPECT_TRUE(sessionIds("lock screen").empty());

  // The setting hides the rows but keeps the system's answer, which is why turning it on again
  // brings shutDown back without another allow().
  h.defaults.setBool(SessionCommands::kEnabledKey, false);
  EXPECT_TRUE(sessionIds("shut down").empty());
  h.defaults.setBool(SessionCommands::kEnabledKey, true);
  EXPECT_EQ(sessionIds("shut down"), std::vector<std::string>{"session:shutDown"});
}

TEST_F(SessionCommandsTest, LockSuspendAndHibernateRunOnOneReturn) {
  h.sessionControl.allow(kEverything);
  const std::pair<const char*, SessionAction> cases[] = {
      {"lock screen", SessionAction::lock},
      {"suspend", SessionAction::suspend},
      {"hibernate", SessionAction::hibernate},
  };
  for (const auto& [text, action] : cases) {
    // Leaves just this round's call in the record, so that performed() can be compared with a
    // single action.
    h.sessionControl.calls.clear();
    h.performer->perform(rowFor(text, action));
    EXPECT_EQ(h.sessionControl.performed(), std::vector<SessionAction>{action}) << text;
    // The activation is counted when the command is sent, before the system has answered.
    EXPECT_EQ(activations("session:" + std::string(rawValue(action))), 1) << text;
    // done() is not called in this test, so the row stays in the waiting stage.
    EXPECT_EQ(std::get<SessionCommand>(shown().payload).stage, Stage::waiting) << text;
    EXPECT_EQ(shown().subtitle(), "Waiting for the system\u2026") << text;
  }
}

TEST_F(SessionCommandsTest, LogOutRestartAndShutDownNeedASecondReturn) {
  h.sessionControl.allow(kEverything);
  const struct {
    const char* text;
    SessionAction action;
    const char* question;
  } cases[] = {
      {"log out", SessionAction::logOut, "Press Return again to log out"},
      {"restart", SessionAction::restart, "Press Return again to restart"},
      {"shut down", SessionAction::shutDown, "Press Return again to shut down"},
  };
  for (const auto& c : cases) {
    h.sessionControl.calls.clear();
    const auto id = "session:" + std::string(rawValue(c.action));
    // The first Return changes the row into a question and nothing else: no call is made and no
    // activation is counted.
    h.performer->perform(rowFor(c.text, c.action));
    EXPECT_TRUE(h.sessionControl.calls.empty()) << c.text;
    EXPECT_EQ(activations(id), 0) << c.text << ": a question is not an activation";
    EXPECT_EQ(shown().title(), c.question) << c.text;
    EXPECT_EQ(h.model->results().front().id(), id) << c.text << ": the row keeps its place";

    // The second Return acts on the row as now shown. The call goes out, the activation is
    // counted, and the title goes back to the command's own name.
    h.performer->perform(shown());
    EXPECT_EQ(h.sessionControl.performed(), std::vector<SessionAction>{c.action}) << c.text;
    EXPECT_EQ(activations(id), 1) << c.text;
    EXPECT_EQ(shown().title(), title(c.action)) << c.text;
  }
}

TEST_F(SessionCommandsTest, TheHighlightStaysOnARowWhoseTitleChanges) {
  // An application of the same name ties on score; the titles decide, and the question's title
  // sorts before it.
  h.installed = {testing::installedApp("Shut Down", "shutdown-helper.desktop")};
  // The constructor started the model before this application was installed, so it is started
  // again, and the permissions are given afterwards.
  h.startModel();
  h.queue.advance(100ms);
  h.sessionControl.allow(kEverything);
  h.model->setQuery("shut down");
  ASSERT_EQ(h.model->results().size(), 2u);
  ASSERT_EQ(h.model->results()[1].kind(), PaletteItem::Kind::session);
  // The application is first and the session row second, so the highlight has to be moved to index
  // 1.
  h.model->moveSelection(1);

  // The new title begins with "Press" and sorts before "Shut Down", which moves the row from index
  // 1 to 0. A highlight that stayed at index 1 would now be on the application, and the next
  // Return would launch it.
  h.performer->perform(*h.model->selectedItem());
  EXPECT_EQ(h.model->results()[0].title(), "Press Return again to shut down");
  EXPECT_EQ(shown().title(), "Press Return again to shut down");
  h.performer->perform(shown());
  EXPECT_EQ(h.sessionControl.performed(), std::vector<SessionAction>{SessionAction::shutDown});
  EXPECT_TRUE(h.effects.list.empty()) << "nothing was launched";
}

TEST_F(SessionCommandsTest, AnotherKeyOrFiveSecondsTakeTheQuestionBack) {
  h.sessionControl.allow(kEverything);

  h.performer->perform(rowFor("shut down", SessionAction::shutDown));
  // The result tells whether there was a question to take back, so the second call below returns
  // false.
  EXPECT_TRUE(h.session->cancelConfirmation());
  EXPECT_EQ(shown().title(), "Shut Down");
  EXPECT_FALSE(h.session->cancelConfirmation()) << "nothing left to take back";
  // Asks a new question, which the next checks time from here.
  h.performer->perform(shown());
  EXPECT_TRUE(h.sessionControl.calls.empty()) << "the next Return asks again";

  // 4900 ms leave the question open, and the 100 ms after that complete the five seconds.
  h.queue.advance(4900ms);
  EXPECT_EQ(shown().title(), "Press Return again to shut down");
  h.queue.advance(100ms);
  EXPECT_EQ(shown().title(), "Shut Down");
  // Leaves a question open on purpose, so that the restart row below has one to take back.
  h.performer->perform(shown());
  EXPECT_TRUE(h.sessionControl.calls.empty()) << "after expiry, one Return only asks";

  // Return on another session row: that row asks its own question; this one goes back.
  h.performer->perform(rowFor("restart", SessionAction::restart));
  EXPECT_TRUE(h.sessionControl.calls.empty());
  EXPECT_EQ(sessionIds("shut down"), std::vector<std::string>{"session:shutDown"});
  EXPECT_EQ(shown().title(), "Shut Down");
}

TEST_F(SessionCommandsTest, TheSystemsAnswerDecidesWhatTheRowSays) {
  h.sessionControl.allow(kEverything);
  h.performer->perform(rowFor("suspend", SessionAction::suspend));
  // The row is already waiting, so this Return must be ignored.
  h.performer->perform(shown());
  EXPECT_EQ(h.sessionControl.calls.size(), 1u) << "no second call while the first waits";

  // Plays the system's refusal. Its message has to reach both the row and the log.
  h.sessionControl.calls.front().done(false, "Access denied");
  EXPECT_EQ(shown().subtitle(), "Refused: Access denied");
  EXPECT_EQ(hides, 0) << "a refusal stays in view";
  EXPECT_TRUE(h.log.contains(LogCategory::app, LogLevel::error,
                             "The system refused to suspend: Access denied"));

  // Drops the finished call, so that front() below is the new attempt.
  h.sessionControl.calls.clear();
  h.performer->perform(shown());
  EXPECT_EQ(shown().subtitle(), "Waiting for the system\u2026") << "trying again clears it";
  h.sessionControl.calls.front().done(true, {});
  // Only success triggers the callback, so the count is 1 after one refusal and one success.
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(shown().subtitle(), "Session");
}

TEST_F(SessionCommandsTest, ATerminalsAnswerShowsTheCommandsAsTheyAre) {
  h.sessionControl.allow(kEverything);
  // Leaves the palette's own row asking its question, the state the answering model must not show.
  h.performer->perform(rowFor("shut down", SessionAction::shutDown));
  auto answering = h.root->makeAnsweringModel();
  answering->setQuery("shut down");
  ASSERT_FALSE(answering->results().empty());
  EXPECT_EQ(answering->results().front().title(), "Shut Down");
}

TEST_F(SessionCommandsTest, ACommandLineThatCannotAskHandsOverTextsThatCouldMatch) {
  // The check has just the settings and the text to go on, since the system was never asked here.
  // It trims the text and matches as the palette does: "lck" finds l, c and k in "lock", while
  // blank text offers nothing.
  EXPECT_TRUE(couldOfferSessionRows(h.defaults, "  shut "));
  EXPECT_TRUE(couldOfferSessionRows(h.defaults, "lck"));
  EXPECT_FALSE(couldOfferSessionRows(h.defaults, "firefox"));
  EXPECT_FALSE(couldOfferSessionRows(h.defaults, "   "));
  // With the setting off, even a text that matches is not handed over.
  h.defaults.setBool(SessionCommands::kEnabledKey, false);
  EXPECT_FALSE(couldOfferSessionRows(h.defaults, "shut"));
}

}  // namespace
}  // namespace orvik
