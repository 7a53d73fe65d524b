/*
 * Checks the tray icon in two halves: its artwork and its menu. The artwork tests render SVG marks
 * and compare sizes, colours and single pixels. The menu tests build a TrayIcon around a real
 * Updater whose services are test doubles, then trigger menu actions directly and read the results
 * from titles, shortcuts, counters and recorded requests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSvgRenderer>

#include "app/Updater.h"
#include "support/FakeClock.h"
#include "support/ManualQueue.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingDesktop.h"
#include "support/RecordingLog.h"
#include "ui/TrayIcon.h"
#include "ui/TrayIconArt.h"

namespace orvik {
namespace {

const QColor kInk(0x20, 0x40, 0x60);

// A 44 × 30 mark filled edge to edge.
QByteArray wideMark() {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 44 30" width="44" height="30">
            <rect width="44" height="30" fill="#000"/></svg>)";
}

// The longer side, 44, becomes 22, so the scale is 0.5 and the 30 high mark becomes 15. The badge
// adds a gap of 2 and a dot of 5 to the width: 22 + 2 + 5 = 29.
TEST(TrayIconArt, ScalesTheLongerSideTo22AndPutsTheDotBesideIt) {
  QSvgRenderer mark(wideMark());
  QImage plain = drawTrayImage(mark, false, kInk);
  EXPECT_EQ(plain.size(), QSize(22, 15));
  QImage badged = drawTrayImage(mark, true, kInk);
  // A wrong size ends the test here, because the pixels read below must lie inside the image.
  ASSERT_EQ(badged.size(), QSize(29, 15));

  // The mark keeps its place and takes the ink; the dot fills (24, 1, 5, 5) counted from the
  // top left, that is 2 right of the mark and 1 below the top; the rest stays clear.
  EXPECT_EQ(badged.pixelColor(10, 7), kInk);
  // The dot covers x 24 to 28 and y 1 to 5, so this is its centre pixel.
  EXPECT_EQ(badged.pixelColor(26, 3), kInk);
  // The first two points are the gap columns between mark and dot; the other three lie in the
  // dot's column, one above it and two below.
  struct Clear {
    int x, y;
  } clear[] = {{22, 3}, {23, 3}, {26, 0}, {26, 7}, {26, 14}};
  for (auto [x, y] : clear)
    EXPECT_EQ(badged.pixelColor(x, y).alpha(), 0) << x << "," << y;

  // The last argument multiplies both sides of the 29 × 15 badged image.
  QImage doubled = drawTrayImage(mark, true, kInk, 2);
  EXPECT_EQ(doubled.size(), QSize(58, 30));
}

TEST(TrayIconArt, OrviksMarkMakesBothIconsWithTheirDescriptions) {
  auto plain = makeTrayIcon(false, kInk);
  auto badged = makeTrayIcon(true, kInk);
  // Both results are dereferenced next, so a null one must stop the test.
  ASSERT_TRUE(plain && badged);
  EXPECT_EQ(plain->size, QSize(22, 22));
  EXPECT_EQ(badged->size, QSize(29, 22));
  EXPECT_EQ(plain->description, "Orvik");
  EXPECT_EQ(badged->description, "Orvik, update available");
  // The badged icon is the plain one with the dot added.
  QImage mark = plain->icon.pixmap(QSize(22, 22)).toImage();
  // QImage equality also compares formats, so both images need the same one before their pixels
  // can match.
  QImage withDot = badged->icon.pixmap(QSize(29, 22)).toImage().convertToFormat(mark.format());
  ASSERT_EQ(withDot.size(), QSize(29, 22));
  EXPECT_EQ(withDot.copy(0, 0, 22, 22), mark);
  // The dot is placed from the top edge, so its centre is the same here as in the 15 high image
  // above.
  EXPECT_EQ(withDot.pixelColor(26, 3), kInk);
}

TEST(TrayIconArt, InkReadsOnThePanel) {
  QColor light(0xf2, 0xf2, 0xf2), dark(0x2e, 0x34, 0x36);
  EXPECT_EQ(trayInk(false, "KDE"), dark);
  EXPECT_EQ(trayInk(true, "KDE"), light);
  EXPECT_EQ(trayInk(false, "ubuntu:GNOME"), light);  // GNOME Shell's bar is always dark
  EXPECT_EQ(trayInk(false, "GNOME-Flashback:GNOME"), light);
  EXPECT_EQ(trayInk(false, "XFCE"), dark);
}

// Members are built in the order declared, and the later ones hold references to the earlier: the
// queue needs the clock, and the updater needs nearly everything above it. Keep that order when
// adding a member.
class StatusMenuTest : public ::testing::Test {
 protected:
  testing::FakeClock clock;
  testing::ManualQueue queue{&clock};
  testing::MemoryDefaults defaults;
  testing::ManualHttpClient http;
  testing::Effects effects;
  testing::RecordingWorkspace workspace{queue, effects};
  testing::RecordingLog log;

  // An offered update is never answered, since the callback is dropped.
  struct NoPrompts : UpdatePrompts {
    void showChecking() override {}
    void showMessage(const std::string&) override {}
    void showUpdate(const UpdateOffer&, std::function<void(UpdateChoice)>) override {}
  } prompts;
  Updater updater{UpdateController::Services{http, queue, clock, defaults, workspace, log},
                  UpdateController::Build{"0.1.0", "https://feed.example.org/latest"}, prompts};
  int toggles = 0;

  // A null updater gives a menu without the update item, and an empty openSettings leaves Settings
  // disabled. The toggle callback captures the fixture, so the icon must not outlive it.
  std::unique_ptr<TrayIcon> make(Updater* withUpdater, std::function<void()> openSettings = {}) {
    return std::make_unique<TrayIcon>([this] { ++toggles; }, std::move(openSettings), withUpdater,
                                      defaults, log,
                                      TrayIcon::Options{.ink = kInk, .watchForTray = false});
  }

  // Separators appear as "---" so that comparing the list checks their position too.
  static std::vector<QString> titles(QMenu& menu) {
    std::vector<QString> out;
    for (QAction* action : menu.actions())
      out.push_back(action->isSeparator() ? QStringLiteral("---") : action->text());
    return out;
  }
  static QAction* item(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions())
      if (action->text() == title) return action;
    return nullptr;
  }
};

TEST_F(StatusMenuTest, OffersTheItemsInOrderWithTheirKeys) {
  auto status = make(&updater);
  QMenu& menu = status->menu();
  EXPECT_EQ(titles(menu),
            (std::vector<QString>{"Show Orvik", "Settings\u2026", "Check for Updates\u2026", "---",
                                  "About Orvik", "Quit Orvik"}));
  // Nothing is stored under togglePalette in this test, so this is the default shortcut.
  EXPECT_EQ(item(menu, "Show Orvik")->shortcut(), QKeySequence("Alt+Space"));
  EXPECT_EQ(item(menu, "Settings\u2026")->shortcut(), QKeySequence("Ctrl+,"));
  EXPECT_EQ(item(menu, "Quit Orvik")->shortcut(), QKeySequence("Ctrl+Q"));
  // No settings window to open yet.
  EXPECT_FALSE(item(menu, "Settings\u2026")->isEnabled());

  item(menu, "Show Orvik")->trigger();
  item(menu, "Show Orvik")->trigger();
  EXPECT_EQ(toggles, 2);
}

TEST_F(StatusMenuTest, ShowsTheSummonShortcutTheUserChose) {
  defaults.setString("togglePalette", "Ctrl+Shift+K");
  auto status = make(&updater);
  EXPECT_EQ(item(status->menu(), "Show Orvik")->shortcut(), QKeySequence("Ctrl+Shift+K"));
  // Changed while the menu exists, so the new shortcut is read after refreshShortcutText().
  defaults.setString("togglePalette", "Meta+Space");
  status->refreshShortcutText();
  EXPECT_EQ(item(status->menu(), "Show Orvik")->shortcut(), QKeySequence("Meta+Space"));
}

TEST_F(StatusMenuTest, SettingsOpenWhenThereIsAWindowToOpen) {
  // Captured by reference, so it is declared before the icon and outlives it.
  int opened = 0;
  auto status = make(&updater, [&] { ++opened; });
  QAction* settings = item(status->menu(), "Settings\u2026");
  ASSERT_TRUE(settings->isEnabled());
  settings->trigger();
  EXPECT_EQ(opened, 1);
}

TEST_F(StatusMenuTest, ThePendingVersionNamesTheUpdateItem) {
  updater.setPendingVersion("1.4");  // found before the menu existed
  auto status = make(&updater);
  EXPECT_EQ(status->updateItem()->text(), "Update to 1.4\u2026");
  updater.setPendingVersion("2.0");
  EXPECT_EQ(status->updateItem()->text(), "Update to 2.0\u2026");
  // Clearing the version brings back the title used when no update is pending.
  updater.setPendingVersion(std::nullopt);
  EXPECT_EQ(status->updateItem()->text(), "Check for Updates\u2026");

  // The update item starts a check of the user's own.
  status->updateItem()->trigger();
  // The queue is not run first, so the request must be made within trigger() itself.
  EXPECT_EQ(http.requests.size(), 1u);

  // Gone, the controller is told nothing more.
  status.reset();
  // The updater outlives the icon; a callback still registered here would reach a destroyed
  // object. The call only has to return, so no expectation follows.
  updater.setPendingVersion("3.0");
}

TEST_F(StatusMenuTest, WithoutUpdateChecksTheMenuHasNoUpdateItem) {
  auto status = make(nullptr);
  EXPECT_EQ(status->updateItem(), nullptr);
  EXPECT_EQ(titles(status->menu()), (std::vector<QString>{"Show Orvik", "Settings\u2026", "---",
                                                          "About Orvik", "Quit Orvik"}));
}

}  // namespace
}  // namespace orvik
