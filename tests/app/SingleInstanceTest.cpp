/*
 * Exercises the handover from older running copies: they are asked to quit, the wait runs on the
 * queue, and those still present after two seconds are killed. A callback reports that there is
 * nothing left to wait for. The fake process table records signals as text such as "TERM 42", so
 * tests can compare signals and log entries in order while moving time by hand.
 */
#include "app/SingleInstance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FakeClock.h"
#include "support/FakeProcesses.h"
#include "support/ManualQueue.h"
#include "support/RecordingLog.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using testing::FakeProcesses;
using testing::LogEntry;
using Quit = FakeProcesses::OnTerminate;

// `single` is declared after the fakes it is given, so it is built after them and destroyed before
// them.
struct SingleInstanceTest : ::testing::Test {
  testing::FakeClock clock;
  testing::ManualQueue queue{&clock};
  testing::RecordingLog log;
  FakeProcesses processes{100};
  SingleInstance single{processes, queue, clock, log};
  int doneCount = 0;

  void start() {
    single.quitOlderInstances([this] { ++doneCount; });
  }
  // Builds the exact log entry, level included: asking is info, while forcing below is an error.
  static LogEntry ask(int pid) {
    return {LogCategory::app, LogLevel::info,
            "Asking older Orvik (pid " + std::to_string(pid) + ") to quit"};
  }
  static LogEntry forced(int pid) {
    return {LogCategory::app, LogLevel::error,
            "Older Orvik (pid " + std::to_string(pid) + ") ignored the quit, forcing it"};
  }
};

TEST_F(SingleInstanceTest, AloneFinishesAtOnceWithoutLoggingOrSignalling) {
  start();
  // Time has not been advanced, so the callback must have run inside the call itself.
  EXPECT_EQ(doneCount, 1);
  EXPECT_TRUE(log.entries().empty());
  EXPECT_TRUE(processes.signals.empty());
  EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(SingleInstanceTest, OlderCopyThatQuitsIsAskedOnceAndNeverForced) {
  processes.add(42, Quit::quit);
  start();
  // Three seconds pass the deadline, so a kill left scheduled would show up in the signals.
  queue.advance(3s);
  EXPECT_EQ(doneCount, 1);
  EXPECT_THAT(log.entries(), ElementsAre(ask(42)));
  EXPECT_THAT(processes.signals, ElementsAre("TERM 42"));
}

TEST_F(SingleInstanceTest, CopyThatEndsDuringTheWaitEndsTheWaitEarly) {
  processes.add(42, Quit::ignore);
  start();
  queue.advance(700ms);
  EXPECT_EQ(doneCount, 0);
  processes.end(42);
  // The copy ends at 700 ms and one more 50 ms step is enough to notice it, long before the 2000
  // ms deadline.
  queue.advance(50ms);
  EXPECT_EQ(doneCount, 1);
  EXPECT_LT(queue.now(), 2000ms);
  EXPECT_THAT(processes.signals, ElementsAre("TERM 42"));
}

TEST_F(SingleInstanceTest, CopyIgnoringTheQuitIsForcedAfterTwoSeconds) {
  processes.add(42, Quit::ignore);
  start();
  queue.advance(1950ms);
  EXPECT_EQ(doneCount, 0);
  EXPECT_THAT(processes.signals, ElementsAre("TERM 42"));
  queue.advance(50ms);
  EXPECT_EQ(doneCount, 1);
  EXPECT_THAT(log.entries(), ElementsAre(ask(42), forced(42)));
  EXPECT_THAT(processes.signals, ElementsAre("TERM 42", "KILL 42"));
}

TEST_F(SingleInstanceTest, AllCopiesAreAskedBeforeTheSharedDeadlineAndOnlyStragglersForced) {
  processes.add(42, Quit::ignore);
  processes.add(43, Quit::quit);
  processes.add(44, Quit::ignore);
  start();
  // The requests all go out before any waiting starts, which lets the copies share one deadline
  // instead of adding two seconds each.
  EXPECT_THAT(processes.signals, ElementsAre("TERM 42", "TERM 43", "TERM 44"));
  queue.advance(2s);
  EXPECT_EQ(doneCount, 1);
  EXPECT_THAT(log.entries(), ElementsAre(ask(42), ask(43), ask(44), forced(42), forced(44)));
  EXPECT_THAT(processes.signals,
              ElementsAre("TERM 42", "TERM 43", "TERM 44", "KILL 42", "KILL 44"));
}

TEST_F(SingleInstanceTest, ReusedProcessIdIsNeverForced) {
  processes.add(42, Quit::ignore);
  start();
  queue.advance(1s);
  // Number 42 now belongs to a different process. Killing by number alone would hit that one, so
  // the wait must treat the old copy as gone.
  processes.recycle(42);
  queue.advance(2s);
  EXPECT_EQ(doneCount, 1);
  EXPECT_THAT(processes.signals, ElementsAre("TERM 42"));
  EXPECT_THAT(log.entries(), ElementsAre(ask(42)));
}

TEST_F(SingleInstanceTest, WaitingDoesNotBlockTheQueue) {
  processes.add(42, Quit::ignore);
  start();
  bool otherWorkRan = false;
  // This shares the queue with the wait. A wait that blocked would also hang the test, since only
  // the test moves time.
  queue.postAfter(100ms, [&] { otherWorkRan = true; });
  queue.advance(100ms);
  EXPECT_TRUE(otherWorkRan);
  EXPECT_EQ(doneCount, 0);
}

TEST_F(SingleInstanceTest, DestroyedMidWaitDropsTheRest) {
  processes.add(42, Quit::ignore);
  auto early = std::make_unique<SingleInstance>(processes, queue, clock, log);
  bool done = false;
  early->quitOlderInstances([&] { done = true; });
  // Destruction midway must cancel both the callback and the kill; the TERM already sent remains.
  early.reset();
  queue.advance(3s);
  EXPECT_FALSE(done);
  EXPECT_THAT(processes.signals, ElementsAre("TERM 42"));
}

}  // namespace
}  // namespace orvik
