#include "linux/ProcProcesses.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "support/Eventually.h"
#include "support/TempDir.h"

namespace orvik {
namespace {

using testing::eventually;

// Children run a private copy of `cat` reading a pipe the test keeps open, so they run until
// stopped and the only processes with that executable are the ones the test starts. Without
// arguments a child stands for a running launcher; with one, for a subcommand like `orvik toggle`.
struct ProcProcessesTest : ::testing::Test {
  testing::TempDir dir;
  std::filesystem::path copy = dir / "orvik-copy";
  std::vector<pid_t> children;
  int input[2] = {-1, -1};

  void SetUp() override {
    ASSERT_EQ(::pipe(input), 0);
    std::filesystem::copy_file("/bin/cat", copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  }
  void TearDown() override {
    for (pid_t child : children) {
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
    ::close(input[0]);
    ::close(input[1]);
  }

  pid_t spawn(bool ignoreTerm, const char* subcommand = nullptr) {
    pid_t child = ::fork();
    if (child == 0) {
      // An ignored signal stays ignored across exec: a copy that will not quit politely.
      if (ignoreTerm) ::signal(SIGTERM, SIG_IGN);
      ::dup2(input[0], STDIN_FILENO);
      ::close(input[1]);
      ::execl(copy.c_str(), "orvik-copy", subcommand, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    children.push_back(child);
    // Wait until the exec has happened and /proc shows the copy.
    eventually([&] {
      auto identity = ProcProcesses::identify(child);
      return identity && identity->executable == copy.string();
    });
    return child;
  }

  // The signal that ended a child; reaps it.
  int waitForSignal(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  static std::optional<ProcessIdentity> find(const ProcProcesses& processes, pid_t pid) {
    for (auto& p : processes.runningCopies())
      if (p.pid == pid) return p;
    return std::nullopt;
  }
};

TEST_F(ProcProcessesTest, ListsOnlyLaunchersRunningTheSameExecutable) {
  ProcProcesses processes(copy);
  pid_t first = spawn(false);
  pid_t second = spawn(false);
  spawn(false, "/dev/stdin");
  auto copies = processes.runningCopies();
  ASSERT_EQ(copies.size(), 2u);
  for (auto& p : copies) {
    EXPECT_TRUE(p.pid == first || p.pid == second);
    EXPECT_EQ(p.executable, copy.string());
    EXPECT_GT(p.startTime, 0u);
  }
  EXPECT_EQ(processes.ownProcessId(), ::getpid());
  EXPECT_FALSE(find(ProcProcesses(), first)) << "the test binary is another executable";
  auto own = ProcProcesses().runningCopies();
  EXPECT_TRUE(std::any_of(own.begin(), own.end(), [](auto& p) { return p.pid == ::getpid(); }));
}

TEST_F(ProcProcessesTest, PoliteQuitEndsACopy) {
  ProcProcesses processes(copy);
  pid_t child = spawn(false);
  auto identity = find(processes, child);
  ASSERT_TRUE(identity);
  EXPECT_TRUE(processes.isRunning(*identity));
  EXPECT_TRUE(processes.terminate(*identity));
  EXPECT_EQ(waitForSignal(child), SIGTERM);
  EXPECT_FALSE(processes.isRunning(*identity));
  EXPECT_FALSE(processes.terminate(*identity)) << "nothing is sent to an ended process";
}

TEST_F(ProcProcessesTest, ForcedQuitEndsACopyThatIgnoresThePoliteOne) {
  ProcProcesses processes(copy);
  pid_t child = spawn(true);
  auto identity = find(processes, child);
  ASSERT_TRUE(identity);
  EXPECT_TRUE(processes.terminate(*identity));
  // An ignored signal is dropped when it is sent, so the copy is still running right away.
  EXPECT_TRUE(processes.isRunning(*identity));
  EXPECT_TRUE(processes.forceTerminate(*identity));
  // Ended but not yet reaped: a zombie no longer counts as running.
  EXPECT_TRUE(eventually([&] { return !processes.isRunning(*identity); }));
  EXPECT_EQ(waitForSignal(child), SIGKILL);
}

TEST_F(ProcProcessesTest, ProcessWhoseIdentityChangedIsNeverSignalled) {
  ProcProcesses processes(copy);
  pid_t child = spawn(false);
  auto identity = find(processes, child);
  ASSERT_TRUE(identity);
  ProcessIdentity otherStart = *identity;
  otherStart.startTime += 1;
  ProcessIdentity otherProgram = *identity;
  otherProgram.executable = "/usr/bin/other";
  for (auto& stale : {otherStart, otherProgram}) {
    EXPECT_FALSE(processes.isRunning(stale));
    EXPECT_FALSE(processes.terminate(stale));
    EXPECT_FALSE(processes.forceTerminate(stale));
  }
  EXPECT_TRUE(processes.isRunning(*identity)) << "the real process was left alone";
}

}  // namespace
}  // namespace orvik
