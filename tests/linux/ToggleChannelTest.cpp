/*
 * Exercises the toggle request from both ends: a ToggleServer listening on a local socket in this
 * process, and clients that are sendToggle(), a raw socket or the real orvik executable. A request
 * travels as one text line, may carry a percent-encoded activation token, and is answered with a
 * line before the client returns. Since server and test share a process, the server can answer
 * only while this process handles events, so client calls are wrapped in whileServing() or awaited
 * with eventually(). Callbacks count toggles or collect tokens, which shows what got through.
 */
#include "linux/ToggleChannel.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>

#include <gtest/gtest.h>

#include "linux/ToggleRequest.h"
#include "support/Eventually.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::eventually;
using testing::whileServing;

struct ToggleChannelTest : ::testing::Test {
  testing::TempDir dir;
  // Nothing exists at this path until a test listens or binds there. It lies in the test's own
  // folder, so a running copy of the program is not disturbed.
  QString path = QString::fromStdString((dir / "orvik-1000").string());
  testing::RecordingLog log;
  int toggles = 0;

  // Starts `orvik` with the given arguments and a runtime folder of the test's own.
  QProcess* startOrvik(const QStringList& arguments) {
    ::chmod(dir.path().c_str(), 0700);
    // The caller owns the process. start() returns at once, so the caller also has to wait for the
    // end.
    auto* process = new QProcess;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.path().string()));
    process->setProcessEnvironment(environment);
    process->start(ORVIK_EXECUTABLE, arguments);
    return process;
  }
};

TEST_F(ToggleChannelTest, RequestIsAnsweredAndToggledOnce) {
  ToggleServer server([this] { ++toggles; }, log);
  ASSERT_TRUE(server.listen(path));
  EXPECT_EQ(whileServing([&] { return sendToggle(path); }), ToggleResult::ok);
  // Handles whatever is still queued, so that a second toggle from the same request would be
  // counted before the check.
  QCoreApplication::processEvents();
  EXPECT_EQ(toggles, 1);
  EXPECT_EQ(whileServing([&] { return sendToggle(path); }), ToggleResult::ok);
  EXPECT_EQ(toggles, 2);
}

TEST(ToggleRequestTest, TokensTravelPercentEncoded) {
  // The samples cover an empty token, slashes, the characters the format itself uses (space,
  // percent, equals sign), a two-byte UTF-8 letter and text that looks like a request.
  const std::string tokens[] = {"", "gnome-shell/Terminal/3-4-host_TIME12345",
                                "a b+c%d=e\xc3\xa9~f.g_h", "orvik toggle token=x"};
  for (const std::string& token : tokens) {
    std::string line = toggleRequestLine(token);
    ASSERT_EQ(line.back(), '\n') << token;
    line.pop_back();
    // The search starts at 7, just past "toggle ", whose own space sits at index 6. A start beyond
    // the end, as with a bare "toggle", finds nothing and passes.
    EXPECT_EQ(line.find_first_of(" \n", 7), std::string::npos) << line;
    auto request = parseToggleRequest(line);
    ASSERT_TRUE(request) << line;
    EXPECT_EQ(request->activationToken, token);
  }
  EXPECT_EQ(toggleRequestLine("a b"), "toggle token=a%20b\n");
}

TEST(ToggleRequestTest, MalformedRequestsAreNotToggles) {
  // Besides wrong words and a missing value, this covers broken escapes: %4 lacks a digit and %zz
  // is not hexadecimal. "a%0Ab" is well formed but decodes to a line break inside the token, which
  // is refused as well.
  for (const char* line :
       {"togglex", "toggle ", "toggle token", "toggle other=1", "toggle token=%4",
        "toggle token=%zz", "toggle token=a%0Ab", "settings general", "Toggle"})
    EXPECT_FALSE(parseToggleRequest(line)) << line;
}

TEST_F(ToggleChannelTest, ActivationTokenReachesTheRunningCopy) {
  std::vector<std::string> received;
  ToggleServer server([&](const std::string& token) { received.push_back(token); }, log);
  ASSERT_TRUE(server.listen(path));
  EXPECT_EQ(whileServing([&] { return sendToggle(path, 1000ms, "kwin-42 é"); }), ToggleResult::ok);
  EXPECT_EQ(whileServing([&] { return sendToggle(path); }), ToggleResult::ok);
  // The second request carried no token, and the callback still runs for it, with an empty string.
  EXPECT_EQ(received, (std::vector<std::string>{"kwin-42 é", ""}));
}

TEST_F(ToggleChannelTest, CopyFromBeforeTokensIsAskedAgainWithoutOne) {
  // An older copy knows the bare request only and answers anything else as unknown.
  QLocalServer old;
  ASSERT_TRUE(old.listen(path));
  std::vector<QByteArray> requests;
  QObject::connect(&old, &QLocalServer::newConnection, [&] {
    QLocalSocket* socket = old.nextPendingConnection();
    QObject::connect(socket, &QLocalSocket::readyRead, [&, socket] {
      // readyRead may fire when just part of the line has arrived; reading waits until the newline
      // is there.
      if (!socket->canReadLine()) return;
      QByteArray line = socket->readLine();
      requests.push_back(line);
      socket->write(line == "toggle\n" ? "ok\n" : "error unknown command\n");
      socket->flush();
      socket->disconnectFromServer();
    });
  });
  EXPECT_EQ(whileServing([&] { return sendToggle(path, 1000ms, "token-1"); }), ToggleResult::ok);
  // The order matters: the token is offered first, and the bare request follows only after the
  // error answer. The caller sees the single result ok.
  EXPECT_EQ(requests, (std::vector<QByteArray>{"toggle token=token-1\n", "toggle\n"}));
}

TEST_F(ToggleChannelTest, CommandPassesAlongTheTokenItWasStartedWith) {
  std::vector<std::string> received;
  ToggleServer server([&](const std::string& token) { received.push_back(token); }, log);
  // The started command gets this folder as XDG_RUNTIME_DIR and looks there for "orvik-" plus the
  // user id, so the server has to listen under exactly that name.
  ASSERT_TRUE(server.listen(
      QString::fromStdString((dir / ("orvik-" + std::to_string(::getuid()))).string())));
  struct Case {
    const char* variable;
    const char* value;
  };
  // Wayland's token wins over the X11 startup id when a launcher sets both.
  for (auto [variable, value] : {Case{"XDG_ACTIVATION_TOKEN", "wayland-token"},
                                 Case{"DESKTOP_STARTUP_ID", "launcher-1-host_TIME777"}}) {
    ::chmod(dir.path().c_str(), 0700);
    QProcess client;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(dir.path().string()));
    // The session running the tests may have set either variable; a leftover value would be sent
    // in place of the expected one.
    environment.remove("XDG_ACTIVATION_TOKEN");
    environment.remove("DESKTOP_STARTUP_ID");
    // The startup id is set in both rounds. The first round therefore has both variables and must
    // yield "wayland-token"; the second has this one alone.
    environment.insert("DESKTOP_STARTUP_ID", "launcher-1-host_TIME777");
    if (std::string_view(variable) == "XDG_ACTIVATION_TOKEN") environment.insert(variable, value);
    client.setProcessEnvironment(environment);
    client.start(ORVIK_EXECUTABLE, {"toggle"});
    // waitForFinished() would block without running the event loop, and the server in this process
    // could not answer the client it waits for.
    EXPECT_TRUE(eventually([&] { return client.state() == QProcess::NotRunning; }));
    EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
  }
  EXPECT_EQ(received, (std::vector<std::string>{"wayland-token", "launcher-1-host_TIME777"}));
}

TEST_F(ToggleChannelTest, SocketIsReachableByItsOwnerOnly) {
  ToggleServer server([] {}, log);
  ASSERT_TRUE(server.listen(path));
  struct stat info {};
  ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_uid, ::getuid());
  // The mask 077 keeps the group and other permission bits, so a mode such as 0600 gives 0 and
  // 0644 gives 044.
  EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << info.st_mode;
}

TEST_F(ToggleChannelTest, UnknownCommandIsRefusedWithoutToggling) {
  ToggleServer server([this] { ++toggles; }, log);
  ASSERT_TRUE(server.listen(path));
  // sendToggle() cannot send an arbitrary command, so the client is written with plain sockets.
  // Its recv() blocks until the server, served meanwhile, has answered.
  auto answer = whileServing([&] {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.toLocal8Bit().constData());
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      ::send(fd, "quit\n", 5, MSG_NOSIGNAL);
      char buffer[64];
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      // recv() gives 0 on a closed connection and -1 on failure; both leave the text empty, and
      // the check for an error answer then fails.
      if (n > 0) got.assign(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return got;
  });
  // rfind with position 0 can match only at the start, which makes this a test for the prefix
  // "error".
  EXPECT_EQ(answer.rfind("error", 0), 0u) << answer;
  EXPECT_EQ(toggles, 0);
}

TEST_F(ToggleChannelTest, StaleSocketFileIsReplaced) {
  {
    // What a crashed copy leaves: a bound socket file nobody listens on.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.toLocal8Bit().constData());
    // bind() creates the file and close() does not remove it. Without listen() a connection
    // attempt is refused, which is how a dead socket differs from a live one.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  ToggleServer server([this] { ++toggles; }, log);
  ASSERT_TRUE(server.listen(path));
  EXPECT_EQ(whileServing([&] { return sendToggle(path); }), ToggleResult::ok);
  EXPECT_EQ(toggles, 1);
}

TEST_F(ToggleChannelTest, LiveCopyKeepsItsSocket) {
  int firstToggles = 0;
  ToggleServer first([&] { ++firstToggles; }, log);
  ASSERT_TRUE(first.listen(path));
  ToggleServer second([this] { ++toggles; }, log);
  EXPECT_FALSE(second.listen(path));
  // Both servers write to the same log, so a size of 1 means that the first start logged nothing
  // and the refusal logged one error.
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::error);
  EXPECT_EQ(whileServing([&] { return sendToggle(path); }), ToggleResult::ok);
  EXPECT_EQ(firstToggles, 1);
  EXPECT_EQ(toggles, 0);
}

TEST_F(ToggleChannelTest, ClientOfAnotherUserIsRefused) {
  // Only a privileged process may change to a foreign user id, so the check is skipped elsewhere.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
  ToggleServer server([this] { ++toggles; }, log);
  ASSERT_TRUE(server.listen(path));
  // Open the file so that only the credential check stands in the way.
  ::chmod(dir.path().c_str(), 0777);
  ::chmod(path.toLocal8Bit().constData(), 0777);
  int status = whileServing([&] {
    // The user is changed in a child process, because the test itself could not get its rights
    // back afterwards.
    pid_t child = ::fork();
    if (child == 0) {
      // The group goes first: once the user id has been given up, the process may no longer change
      // its group. Exit code 3 marks a failed change, so that it is not mistaken for a refusal by
      // the server.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      ::_exit(static_cast<int>(sendToggle(path, 1000ms)));
    }
    int childStatus = 0;
    ::waitpid(child, &childStatus, 0);
    return childStatus;
  });
  // A child killed by a signal has no exit code to compare.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), static_cast<int>(ToggleResult::ok));
  EXPECT_NE(WEXITSTATUS(status), 3);
  EXPECT_EQ(toggles, 0);
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::error,
                           "Refused a toggle request from another user"));
}

TEST_F(ToggleChannelTest, CommandReportsBothOutcomes) {
  // No server exists yet, so blocking in waitForFinished() holds nothing up here. The command must
  // fail with code 1, one line on standard error and nothing on standard output.
  std::unique_ptr<QProcess> alone(startOrvik({"toggle"}));
  ASSERT_TRUE(alone->waitForFinished(30000));
  EXPECT_EQ(alone->exitCode(), 1);
  QString message = QString::fromLocal8Bit(alone->readAllStandardError());
  EXPECT_EQ(message.count('\n'), 1) << message.toStdString();
  EXPECT_TRUE(message.contains("not running")) << message.toStdString();
  EXPECT_TRUE(alone->readAllStandardOutput().isEmpty());

  ToggleServer server([this] { ++toggles; }, log);
  ASSERT_TRUE(server.listen(
      QString::fromStdString((dir / ("orvik-" + std::to_string(::getuid()))).string())));
  std::unique_ptr<QProcess> client(startOrvik({"toggle"}));
  // From here on the server in this process has to answer, so the wait must let events run.
  EXPECT_TRUE(eventually([&] { return client->state() == QProcess::NotRunning; }));
  EXPECT_EQ(client->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(client->exitCode(), 0) << client->readAllStandardError().toStdString();
  EXPECT_EQ(toggles, 1);
}

}  // namespace
}  // namespace orvik
