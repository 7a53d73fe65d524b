/*
 * Drives the start sequence against fakes: an older copy is dealt with first, then the shortcut is
 * registered, and only then is the app reported ready. Time moves only when a test advances the
 * queue, so the wait can be examined just before its deadline and at it. The callbacks write to
 * `steps`, which shows their order.
 */
#include "app/ShellStartup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FakeClock.h"
#include "support/FakeHotkey.h"
#include "support/FakeProcesses.h"
#include "support/ManualQueue.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingLog.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Declaration order matters: `single` is built from the fakes above it and `startup` from
// `single`, so moving either up would pass on objects not yet constructed.
struct ShellStartupTest : ::testing::Test {
  testing::FakeClock clock;
  testing::ManualQueue queue{&clock};
  testing::RecordingLog log;
  testing::FakeProcesses processes{100};
  testing::FakeHotkey hotkey;
  testing::MemoryDefaults defaults;
  SingleInstance single{processes, queue, clock, log};
  ShellStartup startup{single, hotkey, defaults, log};
  std::vector<std::string> steps;

  // The ready step notes the number of registrations at the moment it runs, so "ready with 1"
  // proves the shortcut was requested earlier.
  void run() {
    startup.run(
        [this] { steps.push_back("toggle"); }, [this] { steps.push_back("take over"); },
        [this] { steps.push_back("ready with " + std::to_string(hotkey.registrations.size())); });
  }
};

TEST_F(ShellStartupTest, AloneTakesTheShortcutAtOnce) {
  run();
  EXPECT_THAT(hotkey.registrations, ElementsAre("Alt+Space"));
  EXPECT_THAT(steps, ElementsAre("take over", "ready with 1"));
  EXPECT_THAT(log.messages(), ElementsAre("Orvik ready"));
  hotkey.press();
  hotkey.press();
  EXPECT_THAT(steps, ElementsAre("take over", "ready with 1", "toggle", "toggle"));
}

TEST_F(ShellStartupTest, ShortcutWaitsUntilTheOlderCopyIsGone) {
  processes.add(42, testing::FakeProcesses::OnTerminate::ignore);
  defaults.setString("togglePalette", "Ctrl+Alt+K");
  run();
  queue.advance(1950ms);
  EXPECT_TRUE(hotkey.registrations.empty());
  EXPECT_TRUE(steps.empty());
  // 1950 + 50 ms reaches the two-second deadline, where the stubborn copy is forced.
  queue.advance(50ms);
  EXPECT_THAT(hotkey.registrations, ElementsAre("Ctrl+Alt+K"));
  EXPECT_THAT(steps, ElementsAre("take over", "ready with 1"));
  EXPECT_THAT(log.messages(),
              ElementsAre("Asking older Orvik (pid 42) to quit",
                          "Older Orvik (pid 42) ignored the quit, forcing it", "Orvik ready"));
}

TEST_F(ShellStartupTest, ClearedShortcutTakesNoKeys) {
  defaults.setString("togglePalette", "");
  run();
  EXPECT_TRUE(hotkey.registrations.empty());
  EXPECT_THAT(steps, ElementsAre("take over", "ready with 0"));
  EXPECT_THAT(log.messages(), ElementsAre("Orvik ready"));
}

TEST_F(ShellStartupTest, RefusedShortcutStillEndsReady) {
  hotkey.refuse = true;
  // The refused attempt is still recorded, hence "ready with 1" below.
  run();
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::info, "Orvik ready"));
  EXPECT_THAT(steps, ElementsAre("take over", "ready with 1"));
}

}  // namespace
}  // namespace orvik
