/*
 * Follows the palette shortcut through recording, cancelling, refusal and clearing, with a
 * FakeHotkey in place of the desktop. beginRecording() releases the live shortcut, and
 * finishRecording() or cancelRecording() has to end with one held again, unless it was cleared.
 * The text under "togglePalette" has three states: missing means the default Alt+Space, empty
 * means unbound, and anything else is the shortcut itself.
 */
#include "settings/ShortcutSetting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FakeHotkey.h"
#include "support/MemoryDefaults.h"

namespace orvik {
namespace {

using ::testing::ElementsAre;

// setting is declared after the defaults and the hotkey it works on, so it is destroyed before
// them. SetUp registers first, which is why the lists of registrations below begin with Alt+Space.
struct ShortcutSettingTest : ::testing::Test {
  testing::MemoryDefaults defaults;
  testing::FakeHotkey hotkey;
  int toggles = 0;
  ShortcutSetting setting{defaults, hotkey, [this] { ++toggles; }};

  // As at start: the stored shortcut is held.
  void SetUp() override {
    hotkey.registerShortcut(setting.keys(), [this] { ++toggles; });
  }
};

TEST_F(ShortcutSettingTest, RecordingLetsGoAndTheNewKeysAreTakenAtOnce) {
  ASSERT_EQ(hotkey.registeredKeys(), "Alt+Space");
  setting.beginRecording();
  EXPECT_TRUE(setting.isRecording());
  EXPECT_EQ(hotkey.registeredKeys(), "") << "the live shortcut still swallows the keys";

  EXPECT_TRUE(setting.finishRecording("Ctrl+Alt+K"));
  EXPECT_FALSE(setting.isRecording());
  EXPECT_EQ(hotkey.registeredKeys(), "Ctrl+Alt+K");
  EXPECT_EQ(defaults.stringValue("togglePalette"), "Ctrl+Alt+K");
  EXPECT_EQ(setting.warning(), std::nullopt);
  hotkey.press();
  EXPECT_EQ(toggles, 1);
}

TEST_F(ShortcutSettingTest, CancellingTakesTheStoredShortcutBack) {
  // Stored after SetUp has already taken Alt+Space, so getting Meta+Space back shows that
  // cancelling reads the stored text and not the keys held before.
  defaults.setString("togglePalette", "Meta+Space");
  setting.beginRecording();
  setting.cancelRecording();
  EXPECT_EQ(hotkey.registeredKeys(), "Meta+Space");
  EXPECT_EQ(defaults.stringValue("togglePalette"), "Meta+Space");
  // Cancelling twice, or without a recording, takes nothing again.
  auto before = hotkey.registrations.size();
  setting.cancelRecording();
  EXPECT_EQ(hotkey.registrations.size(), before);
}

TEST_F(ShortcutSettingTest, RefusedKeysKeepThePreviousShortcutAndSaySo) {
  setting.beginRecording();
  hotkey.refuse = true;
  EXPECT_FALSE(setting.finishRecording("Ctrl+Space"));
  EXPECT_EQ(setting.warning(), "Ctrl+Space is taken by your desktop");
  EXPECT_TRUE(setting.refusedByDesktop());
  // Refused keys are never stored. With nothing stored, keys() still gives the default.
  EXPECT_EQ(defaults.stringValue("togglePalette"), std::nullopt);
  EXPECT_EQ(setting.keys(), "Alt+Space");
  // Three attempts: the one at start, the refused one, and the previous shortcut being taken back
  // so that the user is not left without any.
  EXPECT_THAT(hotkey.registrations, ElementsAre("Alt+Space", "Ctrl+Space", "Alt+Space"));

  // The next recording starts without the old warning.
  hotkey.refuse = false;
  setting.beginRecording();
  EXPECT_EQ(setting.warning(), std::nullopt);
}

TEST_F(ShortcutSettingTest, KeysThatWouldTakeTypingFromEveryAppAreRefusedWithoutAsking) {
  setting.beginRecording();
  EXPECT_TRUE(setting.finishRecording("Ctrl+Alt+K"));
  // "Shift+@" is how Qt names Shift+2 on a US keyboard.
  for (const char* keys : {"2", "Shift+2", "Space", "Shift+K", "Shift+@", "@"}) {
    SCOPED_TRACE(keys);
    setting.beginRecording();
    EXPECT_FALSE(setting.finishRecording(keys));
    EXPECT_EQ(setting.warning(), std::string(keys) +
                                     " would take that key from typing in every application. "
                                     "Press it with Ctrl, Alt or Super.");
    // Tells this refusal from the desktop's: the check comes from the setting itself, before the
    // hotkey is asked, and the earlier Ctrl+Alt+K is held again.
    EXPECT_FALSE(setting.refusedByDesktop());
    EXPECT_EQ(defaults.stringValue("togglePalette"), "Ctrl+Alt+K");
    EXPECT_EQ(hotkey.registeredKeys(), "Ctrl+Alt+K");
  }
  // A function key alone types nothing, and serves.
  setting.beginRecording();
  EXPECT_TRUE(setting.finishRecording("F12"));
  // The six refused keys are missing here, which proves that the desktop was not asked about them.
  EXPECT_THAT(hotkey.choices, ElementsAre("Ctrl+Alt+K", "F12"));
}

TEST_F(ShortcutSettingTest, ClearingUnbindsUntilANewRecording) {
  setting.beginRecording();
  // An empty text is a valid result and returns true. It is stored as empty instead of being
  // removed, because a missing key would bring the default back.
  EXPECT_TRUE(setting.finishRecording(""));
  EXPECT_EQ(hotkey.registeredKeys(), "");
  EXPECT_EQ(defaults.stringValue("togglePalette"), "");
  EXPECT_EQ(setting.keys(), "");
  // A cancelled recording of an unbound shortcut takes nothing.
  auto before = hotkey.registrations.size();
  setting.beginRecording();
  setting.cancelRecording();
  EXPECT_EQ(hotkey.registrations.size(), before);
  EXPECT_EQ(hotkey.registeredKeys(), "");
}

TEST_F(ShortcutSettingTest, ARecordingLeftOpenIsCancelledWithTheSetting) {
  {
    // A second setting on the same hotkey, in a scope of its own, so that its destructor runs
    // while the hotkey can still be examined. Without the cancel on destruction, closing the
    // window during a recording would leave the palette with no shortcut.
    ShortcutSetting other{defaults, hotkey, [this] { ++toggles; }};
    other.beginRecording();
    EXPECT_EQ(hotkey.registeredKeys(), "");
  }
  EXPECT_EQ(hotkey.registeredKeys(), "Alt+Space");
}

}  // namespace
}  // namespace orvik
