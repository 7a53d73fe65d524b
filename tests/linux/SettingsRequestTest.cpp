/*
 * Tests the request that makes a running launcher show a given settings tab, from the text line up
 * to the command-line entry point. answerSettingsRequest parses a line, calls the handler and
 * returns the reply; a ToggleServer passes such requests on once it has a settings handler, and
 * sendSettingsRequest is the client's side. runSettingsCommand turns the whole exchange into an
 * exit status.
 */
#include "linux/SettingsRequest.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "linux/ToggleChannel.h"
#include "support/Eventually.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::whileServing;

struct SettingsRequestTest : ::testing::Test {
  testing::TempDir dir;
  // The socket path lies in the test's own folder, so a launcher already running on the machine is
  // not reached.
  QString path = QString::fromStdString((dir / "orvik-1000").string());
  testing::RecordingLog log;
};

TEST_F(SettingsRequestTest, RequestLinesAndTheirAnswers) {
  struct Case {
    QByteArray line;
    // No answer at all means that the line is not a settings request, as with "toggle"; a faulty
    // settings request gets an error line and leaves the handler uncalled.
    std::optional<QByteArray> answer;
    std::optional<SettingsTab> shown;
  };
  // Tab names are percent-decoded and then matched with their case: "quick%6Cinks" becomes
  // "quicklinks" because 6C is "l", while "Insights" is unknown. A broken escape is refused, not
  // taken literally.
  const Case cases[] = {
      {"settings general\n", "ok\n", SettingsTab::general},
      {"settings about\n", "ok\n", SettingsTab::about},
      {"settings quick%6Cinks\n", "ok\n", SettingsTab::quicklinks},
      {"settings Insights\n", "error unknown settings tab\n", std::nullopt},
      {"settings %zz\n", "error unknown settings tab\n", std::nullopt},
      {"settings general%\n", "error unknown settings tab\n", std::nullopt},
      {"settings\n", "error settings takes one tab\n", std::nullopt},
      {"settings general about\n", "error settings takes one tab\n", std::nullopt},
      {"settingsgeneral\n", std::nullopt, std::nullopt},
      {"toggle\n", std::nullopt, std::nullopt},
      {"settings general", "ok\n", SettingsTab::general},  // as the server hands it over
  };
  for (const auto& c : cases) {
    std::optional<SettingsTab> shown;
    auto answer = answerSettingsRequest(c.line, [&](SettingsTab tab) { shown = tab; });
    EXPECT_EQ(answer, c.answer) << c.line.toStdString();
    EXPECT_EQ(shown, c.shown) << c.line.toStdString();
  }
  // Ties the two directions together: a tab whose written name the parser does not know would fail
  // here.
  for (SettingsTab tab : kAllSettingsTabs) {
    std::optional<SettingsTab> shown;
    answerSettingsRequest(settingsRequest(tab), [&](SettingsTab t) { shown = t; });
    EXPECT_EQ(shown, tab);
  }
}

TEST_F(SettingsRequestTest, TheRunningLauncherShowsTheAskedTab) {
  std::vector<SettingsTab> shown;
  ToggleServer server([] {}, log);
  server.setSettingsHandler([&](SettingsTab tab) { shown.push_back(tab); });
  ASSERT_TRUE(server.listen(path));
  EXPECT_EQ(whileServing([&] { return sendSettingsRequest(SettingsTab::insights, path); }),
            SettingsRequestResult::ok);
  EXPECT_EQ(shown, std::vector<SettingsTab>{SettingsTab::insights});
  EXPECT_EQ(whileServing([&] { return sendToggle(path); }), ToggleResult::ok)
      << "toggling still works beside it";
}

TEST_F(SettingsRequestTest, ALauncherWithoutSettingsRefuses) {
  // No settings handler is set, so the request is answered like a command the server does not
  // have.
  ToggleServer server([] {}, log);
  ASSERT_TRUE(server.listen(path));
  std::string refusal;
  EXPECT_EQ(whileServing([&] { return sendSettingsRequest(SettingsTab::general, path, &refusal); }),
            SettingsRequestResult::refused);
  EXPECT_EQ(refusal, "unknown command");
}

TEST_F(SettingsRequestTest, CommandLineUsage) {
  // Wrong usage gives 2, while a proper request that no launcher answers gives 1, so a caller can
  // tell them apart.
  EXPECT_EQ(runSettingsCommand({"colours"}, path, "/bin/false"), 2);
  EXPECT_EQ(runSettingsCommand({"general", "about"}, path, "/bin/false"), 2);
  // No launcher answers, and the one started gives up at once: a failure, not a long wait.
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(runSettingsCommand({"about"}, path, "/bin/false"), 1);
  EXPECT_LT(timer.elapsed(), 20000);
}

}  // namespace
}  // namespace orvik
