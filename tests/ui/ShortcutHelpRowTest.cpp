/*
 * Checks how the shortcut help row turns advice into text and buttons. The test feeds three
 * made-up statuses through adviseShortcut() into one row: a line to copy for sway, a shortcut to
 * take over on GNOME, and a settings page to open on KDE. The same row is reused, so each step
 * also shows that the controls of the step before are gone.
 */
#include "ui/ShortcutHelpRow.h"

#include "ui/settings/SettingsForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace orvik {
namespace {

struct ShortcutHelpRowTest : ::testing::Test {};

TEST_F(ShortcutHelpRowTest, ShowsWhatTheAdviceSaysAndCopiesTheLine) {
  QWidget form;
  auto* row = new ShortcutHelpRow(&form);
  form.show();
  // The form is already shown, so the row is hidden by its own choice: it has no advice yet.
  EXPECT_FALSE(row->isVisible());

  ShortcutStatus sway{
      ShortcutRoute::compositorConfig, ShortcutState::needsChoice, "Alt+Space", "", false, "", ""};
  row->setAdvice(adviseShortcut(sway, DesktopKind::sway, "orvik toggle"));
  EXPECT_TRUE(row->isVisible());
  EXPECT_TRUE(row->warning().text().startsWith("sway lets no application take a shortcut."));
  // The Alt of "Alt+Space" is written Mod1 in sway's configuration, so the line is not a plain
  // copy of the shortcut's text.
  EXPECT_EQ(row->configLine().text(), "bindsym Mod1+space exec orvik toggle");
  EXPECT_FALSE(row->takeOverButton().isVisible());
  ASSERT_TRUE(row->copyButton().isVisible());
  QTest::mouseClick(&row->copyButton(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "bindsym Mod1+space exec orvik toggle");

  int takeOvers = 0;
  row->setOnTakeOver([&] { ++takeOvers; });
  ShortcutStatus held{ShortcutRoute::gnomeKeybinding,
                      ShortcutState::taken,
                      "Alt+Space",
                      "GNOME's window menu",
                      true,
                      "",
                      ""};
  row->setAdvice(adviseShortcut(held, DesktopKind::gnome, "orvik toggle"));
  EXPECT_EQ(row->warning().text(), "Alt+Space is taken by GNOME's window menu.");
  EXPECT_FALSE(row->configLine().isVisible());
  EXPECT_FALSE(row->copyButton().isVisible());
  ASSERT_TRUE(row->takeOverButton().isVisible());
  EXPECT_EQ(row->takeOverButton().text(), "Use it for Orvik");
  QTest::mouseClick(&row->takeOverButton(), Qt::LeftButton);
  EXPECT_EQ(takeOvers, 1);

  // KRunner's keys are freed in Plasma's own settings, which the row opens.
  int opened = 0;
  row->setOnOpenSettings([&] { ++opened; });
  // Only the holder and whether it can be moved change in the status. With holderCanMove false the
  // row offers the settings instead of taking over.
  held.holder = "KRunner";
  held.holderCanMove = false;
  row->setAdvice(adviseShortcut(held, DesktopKind::kde, "orvik toggle"));
  EXPECT_TRUE(row->warning().text().startsWith("Alt+Space is taken by KRunner."));
  EXPECT_FALSE(row->takeOverButton().isVisible());
  ASSERT_TRUE(row->openSettingsButton().isVisible());
  EXPECT_EQ(row->openSettingsButton().accessibleName(), "Open Shortcut Settings");
  QTest::mouseClick(&row->openSettingsButton(), Qt::LeftButton);
  EXPECT_EQ(opened, 1);

  // Advice with nothing in it hides the whole row again.
  row->setAdvice({});
  EXPECT_FALSE(row->isVisible());
}

}  // namespace
}  // namespace orvik
