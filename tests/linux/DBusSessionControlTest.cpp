// The session commands over a private system bus holding a stand-in logind and a private session
// bus holding stand-in session managers and screen lockers: each case's buses offer only the
// services it names.
#include "linux/DBusSessionControl.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/Eventually.h"
#include "support/QtTestMain.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;

constexpr char kStandIn[] = ORVIK_TEST_SOURCE_DIR "/stand-in-session-services.py";

// A dbus-daemon of the test's own, allowing everything.
class PrivateBus {
 public:
  // Starts the daemon and waits until it has printed its address. A constructor cannot use gtest's
  // ASSERT macros, so a failed start leaves the address empty and SetUp() of the fixture reports
  // it.
  PrivateBus(const testing::TempDir& home, const std::string& name) {
    const auto config = home.write(
        name + ".conf", "<busconfig><type>session</type><listen>unix:dir=" + home.path().string() +
                            "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                            "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    // With --nofork the daemon remains a direct child that the destructor can end, and with
    // --print-address=1 its address arrives on the output read below.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + QString::fromStdString(config.string()),
                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (daemon_.waitForStarted(30000) && daemon_.waitForReadyRead(30000))
      address_ = QString::fromUtf8(daemon_.readLine().trimmed());
  }
  ~PrivateBus() {
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }
  const QString& address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

class DBusSessionControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(systemBus_.address().isEmpty()) << "could not start a private system bus";
    ASSERT_FALSE(sessionBus_.address().isEmpty()) << "could not start a private session bus";
  }
  void TearDown() override { stopServices(); }

  // Starts the stand-ins for `services` (see stand-in-session-services.py) and a control that
  // knows `sessionId` from the environment (empty: it asks logind).
  DBusSessionControl& start(const std::vector<std::string>& services,
                            const QString& sessionId = {}) {
    stopServices();
    QStringList arguments{QString::fromStdString(kStandIn),
                          QString::fromStdString(record().string())};
    for (const auto& service : services)
      arguments << QString::fromStdString(service);
    auto environment = QProcessEnvironment::systemEnvironment();
    // Set for the child process alone. The control under test is given its connections directly,
    // so this process needs no change to its own environment.
    environment.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus_.address());
    environment.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus_.address());
    services_ = std::make_unique<QProcess>();
    services_->setProcessEnvironment(environment);
    // Errors from the Python program show up in the test's output, while its standard output stays
    // separate for the line awaited below.
    services_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    services_->start(QStringLiteral("/usr/bin/python3"), arguments);
    EXPECT_TRUE(services_->waitForStarted(30000));
    EXPECT_TRUE(testing::eventually([&] { return services_->canReadLine(); }, 30s))
        << "the stand-ins never became ready";
    // A name already used gives back that connection, to a bus an earlier case may have ended.
    static int connections = 0;
    const QString suffix = QString::number(++connections);
    control_ = std::make_unique<DBusSessionControl>(
        QDBusConnection::connectToBus(systemBus_.address(), "system" + suffix),
        QDBusConnection::connectToBus(sessionBus_.address(), "session" + suffix), sessionId, log);
    return *control_;
  }

  // The control goes before the services it talks to. stopStandIns() is separate so that a test
  // can take the services away and keep the control.
  void stopServices() {
    control_.reset();
    stopStandIns();
  }
  void stopStandIns() {
    if (services_) {
      services_->kill();
      services_->waitForFinished(5000);
      services_.reset();
    }
    // Gives the next case an empty record. Removing a file that was never written is not an error.
    std::filesystem::remove(record());
  }

  // The actions come back in the order the control gave them. If no answer arrives in time, the
  // test fails here and the caller gets an empty list.
  std::vector<SessionAction> possible(DBusSessionControl& control) {
    std::optional<std::vector<SessionAction>> answer;
    control.askPossible([&](std::vector<SessionAction> actions) { answer = std::move(actions); });
    EXPECT_TRUE(testing::eventually([&] { return answer.has_value(); }, 30s));
    return answer.value_or(std::vector<SessionAction>{});
  }

  std::pair<bool, std::string> perform(DBusSessionControl& control, SessionAction action) {
    std::optional<std::pair<bool, std::string>> answer;
    control.perform(action, [&](bool confirmed, std::string detail) {
      answer = {confirmed, std::move(detail)};
    });
    // Checked before any waiting: the answer has to come later through the event loop, so a caller
    // can finish its own work after perform() returns.
    EXPECT_FALSE(answer.has_value()) << "answered inside perform()";
    EXPECT_TRUE(testing::eventually([&] { return answer.has_value(); }, 30s));
    return answer.value_or(std::pair<bool, std::string>{false, "never answered"});
  }

  // The calls that perform something, each as "service<TAB>method<TAB>arguments".
  std::vector<std::string> calls() const {
    std::istringstream in(std::filesystem::exists(record()) ? testing::TempDir::read(record())
                                                            : std::string());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      // Leaves out the questions, such as "CanSuspend" and the search for the session, so a case
      // can expect exactly the one call that does something. The tab before "Can" ties the match
      // to the start of a field.
      if (line.find("\tCan") == std::string::npos &&
          line.find("GetSessionByPID") == std::string::npos)
        lines.push_back(line);
    }
    return lines;
  }

  std::filesystem::path record() const { return home_.path() / "calls.log"; }

  // Declared first because both buses write their configuration into it while they are
  // constructed, and destroyed last so that the folder outlives them.
  testing::TempDir home_;
  PrivateBus systemBus_{home_, "system"};
  PrivateBus sessionBus_{home_, "session"};
  // Declared before control_, which is handed this log and is therefore destroyed first.
  testing::RecordingLog log;

 private:
  std::unique_ptr<QProcess> services_;
  std::unique_ptr<DBusSessionControl> control_;
};

using enum SessionAction;

TEST_F(DBusSessionControlTest, OffersWhatTheSystemSaysIsPossible) {
  struct Case {
    const char* name;
    std::vector<std::string> services;
    QString sessionId;
    std::vector<SessionAction> possible;
  };
  // The lists are compared in order, so the control has to answer as lock, logOut, suspend,
  // hibernate, restart, shutDown, leaving out what is not possible. "challenge" is logind's word
  // for an action allowed after authentication, so it counts as possible. The id "c2" is enough to
  // offer lock and logOut although that logind is given no session to name.
  const Case cases[] = {
      {"yes and challenge count; no and na do not",
       {"logind:suspend=yes,hibernate=no,reboot=challenge,poweroff=na"},
       {},
       {suspend, restart}},
      {"everything yes, with a session from the environment",
       {"logind:suspend=yes,hibernate=yes,reboot=yes,poweroff=yes"},
       "c2",
       {lock, logOut, suspend, hibernate, restart, shutDown}},
      {"a session found by our process id",
       {"logind:session=c7,poweroff=challenge"},
       {},
       {lock, logOut, shutDown}},
      {"without logind or a desktop, nothing", {}, {}, {}},
      {"a screen locker and GNOME's session manager without logind",
       {"screensaver", "gnome-session"},
       {},
       {lock, logOut}},
      {"GNOME's locker alone", {"gnome-screensaver"}, {}, {lock}},
      {"KDE's logout alone", {"kde-shutdown"}, {}, {logOut}},
      {"Xfce's session manager alone", {"xfce-session"}, {}, {logOut}},
      {"logind refusing to name a session, and no desktop",
       {"logind:suspend=yes,hibernate=challenge"},
       {},
       {suspend, hibernate}},
  };
  for (const auto& c : cases) {
    auto& control = start(c.services, c.sessionId);
    EXPECT_EQ(possible(control), c.possible) << c.name;
  }
}

TEST_F(DBusSessionControlTest, EachCommandGoesWhereTheDesktopOffersItWithItsArguments) {
  struct Case {
    const char* name;
    std::vector<std::string> services;
    SessionAction action;
    std::string call;
  };
  const std::string everything =
      "logind:session=c7,suspend=yes,hibernate=yes,reboot=yes,"
      "poweroff=yes";
  // The rows with a desktop service keep logind fully able as well, so they show which one is
  // preferred: GNOME's locker before the freedesktop one, and either of them before logind. The
  // plain logind rows show what is used when no desktop service is there.
  const Case cases[] = {
      {"suspend", {everything}, suspend, "login1\tSuspend\tTrue"},
      {"hibernate", {everything}, hibernate, "login1\tHibernate\tTrue"},
      {"restart", {everything}, restart, "login1\tReboot\tTrue"},
      {"shut down", {everything}, shutDown, "login1\tPowerOff\tTrue"},
      {"lock through logind", {everything}, lock, "login1\tLockSession\tc7"},
      {"log out through logind", {everything}, logOut, "login1\tTerminateSession\tc7"},
      {"GNOME's locker first",
       {everything, "screensaver", "gnome-screensaver"},
       lock,
       "gnome-screensaver\tLock"},
      {"the freedesktop locker", {everything, "screensaver"}, lock, "screensaver\tLock"},
      {"GNOME's logout", {everything, "gnome-session"}, logOut, "gnome-session\tLogout\t1"},
      {"KDE's logout", {everything, "kde-shutdown"}, logOut, "kde-shutdown\tlogout"},
      {"Xfce's logout", {everything, "xfce-session"}, logOut, "xfce-session\tLogout\tFalse\tTrue"},
  };
  for (const auto& c : cases) {
    auto& control = start(c.services);
    // The answer is not needed here; asking lets the control look at the services before it is
    // told to perform something.
    possible(control);
    const auto [confirmed, detail] = perform(control, c.action);
    EXPECT_TRUE(confirmed) << c.name << ": " << detail;
    // Comparing the complete list also catches a second call, for example to logind after the
    // desktop has already done the work.
    EXPECT_EQ(calls(), std::vector<std::string>{c.call}) << c.name;
  }
  // Looks at the last row, Xfce's logout: one line is logged before the call and another once it
  // has been answered.
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::info,
                           "Calling org.xfce.SessionManager Logout to logOut"));
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::info,
                           "org.xfce.SessionManager Logout answered success"));
}

TEST_F(DBusSessionControlTest, ARefusalOrAMissingServiceIsNeverTakenForSuccess) {
  // The service first says that shutting down is possible and then refuses the call itself, so
  // being offered must not be mistaken for being done.
  auto& control = start({"logind:session=c7,poweroff=challenge", "refuse:PowerOff"});
  possible(control);
  auto [confirmed, detail] = perform(control, shutDown);
  EXPECT_FALSE(confirmed);
  // The caller gets just the message, while the log line below also carries the name of the D-Bus
  // error.
  EXPECT_EQ(detail, "Access denied");
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::error,
                           "org.freedesktop.login1 PowerOff answered "
                           "org.freedesktop.DBus.Error.AccessDenied: Access denied"));

  // The session manager found a moment ago has gone.
  auto& later = start({"gnome-session"});
  possible(later);
  // Not stopServices(), which would destroy the control that `later` refers to.
  stopStandIns();
  std::tie(confirmed, detail) = perform(later, logOut);
  EXPECT_FALSE(confirmed);
  // No service is left to send an error, so this text comes from the control itself.
  EXPECT_EQ(detail, "no service answers for it");
}

}  // namespace
}  // namespace orvik
