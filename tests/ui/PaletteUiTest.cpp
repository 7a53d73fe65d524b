/*
 * Drives the palette's controller, panel and views with synthetic Qt key and mouse events, while
 * clock, screens, defaults and appearance are fakes. The fixture fills a model with apps and a
 * session row, then gives the controller callbacks that record requests instead of carrying them
 * out. A typical test presents the palette, types into the search field, lets queued events run,
 * and then reads the model, the panel's geometry and the recorded calls. Events must be processed
 * before checking, because the panel is resized from the event queue.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <utility>

#include "linux/QtScreens.h"
#include "palette/SessionCommandRows.h"
#include "support/FakeAppearance.h"
#include "support/FakeClock.h"
#include "support/FakeScreens.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingLog.h"
#include "ui/CommandPanel.h"
#include "ui/PaletteController.h"
#include "ui/PaletteView.h"

namespace orvik {
namespace {

using testing::FakeAppearance;
using testing::FakeClock;
using testing::FakeScreens;
using testing::MemoryDefaults;
using testing::RecordingLog;

// The name goes into the id and the path unchanged, spaces included: "Beta One" becomes
// "org.example.Beta One".
AppEntry app(const std::string& name) {
  std::string id = "org.example." + name;
  return {"/usr/share/applications/" + id + ".desktop", name, id, FuzzyText::fold(name)};
}

// Twenty Alpha rows overflow the eight that fit in the list, while three Beta rows do not. The
// numbers are padded to two digits and start at 1, so row 5, counted from 0, is "Alpha 06".
std::vector<AppEntry> fixtureApps() {
  std::vector<AppEntry> apps;
  for (int i = 1; i <= 20; ++i) {
    apps.push_back(app(QString("Alpha %1").arg(i, 2, 10, QChar('0')).toStdString()));
  }
  for (const char* name : {"Beta One", "Beta Two", "Beta Three"})
    apps.push_back(app(name));
  return apps;
}

// The controller works on the model, so it is created after it and declared after it, which also
// means it is destroyed first.
class PaletteUiTest : public ::testing::Test {
 protected:
  PaletteUiTest() {
    model = std::make_unique<AppModel>(
        AppModel::Services{clock, defaults, screens, appearance},
        [](std::string_view text,
           const std::optional<CurrencyRates>&) -> std::optional<Calculation> {
          if (text == "2+2") return Calculation{"4", "4"};
          return std::nullopt;
        });
    model->setApps(fixtureApps());
    // The command is offered at the ready stage every time. Whether a question is pending is
    // simulated by the confirming flag alone, not by the row's stage.
    model->addRowSource(std::make_unique<SessionCommandRows>(defaults, [this] {
      return std::vector<SessionCommand>{
          {SessionAction::shutDown, SessionCommand::Stage::ready, {}}};
    }));
    PaletteController::Actions actions;
    // The title is recorded and nothing is launched, so tests can compare exactly what was asked
    // for and in which order.
    actions.perform = [this](const PaletteItem& item) { performed.push_back(item.title()); };
    actions.performNewCopy = [this](const PaletteItem& item) {
      performed.push_back("another " + item.title());
    };
    actions.nudgeSelection = [this](std::int64_t delta) { nudges.push_back(delta); };
    actions.loadQuicklinks = [this] {
      ++quicklinkLoads;
      // An empty list means there are no quicklinks, whereas nullopt stands for a failed read.
      return storedQuicklinks;
    };
    actions.refreshRatesIfStale = [this] { ++rateRefreshes; };
    actions.isDark = [this] { return appearance.isDark(); };
    // Reports whether a question was pending and clears it in the same step. A second call
    // therefore returns false and is not counted.
    actions.cancelConfirmation = [this] {
      if (confirming) ++cancels;
      return std::exchange(confirming, false);
    };
    controller = std::make_unique<PaletteController>(*model, actions, screens, log, nullptr);
  }

  CommandPanel& panel() { return controller->panel(); }
  QLineEdit* field() { return controller->view().searchField(); }
  ResultList* list() { return controller->view().resultList(); }
  // In these coordinates y grows upwards, so maxY() is the panel's top edge.
  Rect frame() { return QtScreens::fromQt(panel().geometry()); }

  // Types as the user does, then lets the queued resize run.
  void type(const QString& text) {
    QTest::keyClicks(field(), text);
    settle();
  }
  // Runs whatever Qt has queued, so that geometry and visibility are up to date when the test
  // reads them.
  void settle() { QCoreApplication::processEvents(); }
  // The event is sent straight to the search field. The key is an int so that tables can store it,
  // and is cast back here.
  void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(field(), static_cast<Qt::Key>(key), modifiers);
    settle();
  }

  FakeClock clock;
  MemoryDefaults defaults;
  FakeScreens screens;
  FakeAppearance appearance;
  RecordingLog log;
  std::unique_ptr<AppModel> model;
  std::unique_ptr<PaletteController> controller;
  std::vector<std::string> performed;
  std::vector<std::int64_t> nudges;
  std::optional<std::vector<Quicklink>> storedQuicklinks = std::vector<Quicklink>{};
  int quicklinkLoads = 0;
  int rateRefreshes = 0;
  // Whether a row waits for its second Return, and how often a key took it back.
  bool confirming = false;
  int cancels = 0;
};

TEST_F(PaletteUiTest, PresentEmptiesTheQueryReloadsAndShowsThePalette) {
  controller->present();
  type("beta");
  controller->hide();
  // Changed while the palette is hidden, so the checks below pass only if the second present()
  // reads the quicklinks and the appearance afresh.
  storedQuicklinks = std::vector<Quicklink>{{"gh", "GitHub", "https://github.com"}};
  appearance.setDark(true);

  controller->present();
  EXPECT_TRUE(panel().isVisible());
  EXPECT_EQ(model->query(), "");
  EXPECT_EQ(field()->text(), "");
  EXPECT_EQ(model->quicklinks(), *storedQuicklinks);
  // There have been two present() calls so far, and each one must load, refresh, take the focus
  // and count a summons once.
  EXPECT_EQ(quicklinkLoads, 2);
  EXPECT_EQ(rateRefreshes, 2);
  EXPECT_EQ(model->focusToken(), 2);
  EXPECT_EQ(model->insights().summons, 2);
  EXPECT_TRUE(controller->view().paletteStyle().dark);
  EXPECT_TRUE(log.contains(LogCategory::palette, LogLevel::debug, "Palette shown"));

  // Unreadable quicklinks leave the palette with none rather than stale ones.
  storedQuicklinks = std::nullopt;
  // The palette is visible at this point, so the first toggle hides it and the second presents it
  // again, with another load.
  controller->toggle();
  EXPECT_FALSE(panel().isVisible());
  controller->toggle();
  EXPECT_TRUE(panel().isVisible());
  EXPECT_TRUE(model->quicklinks().empty());
}

TEST_F(PaletteUiTest, PanelIsPlacedOnTheScreenUnderThePointer) {
  struct Case {
    const char* name;
    std::vector<ScreenInfo> screens;
    Point mouse;
    Point origin;
  };
  // Each screen has its full frame first and its usable area second. The usable area is shorter at
  // the top, and the panel is placed within it.
  const ScreenInfo primary{{{0, 0}, {1440, 900}}, {{0, 0}, {1440, 875}}};
  const ScreenInfo right{{{1440, 0}, {1920, 1080}}, {{1440, 0}, {1920, 1050}}};
  // The panel is centred across the screen: (1440 - 680) / 2 = 380, and on the second screen 1440
  // + (1920 - 680) / 2 = 2060. The gap above it is 22% of the usable height, so the second screen
  // gives 1050 - 231 - 64 = 755. A pointer on no screen falls back to the first one.
  const Case cases[] = {
      // 875 - 192.5 - 64 = 618.5, rounded away from zero.
      {"one screen", {primary}, {100, 100}, {380, 619}},
      {"pointer on the second screen", {primary, right}, {2000, 500}, {2060, 755}},
      {"pointer off every screen", {primary, right}, {-50, 5000}, {380, 619}},
  };
  for (const Case& c : cases) {
    screens.setScreens(c.screens);
    screens.setMouseLocation(c.mouse);
    controller->present();
    EXPECT_EQ(frame(), (Rect{c.origin, {680, 64}})) << c.name;
    controller->hide();
  }
}

TEST_F(PaletteUiTest, HeightFollowsTheRowsAndKeepsTheTopEdge) {
  struct Case {
    QString typed;
    double height;
    bool list;
    bool noResults;
  };
  // The search row takes 64, each result row adds 48, and a list adds 21 around its rows. One row
  // gives 64 + 21 + 48 = 133, three give 229, and eight give 469, where the height stops growing.
  // The message for no results is as tall as a single row.
  const Case cases[] = {
      {"beta", 229, true, false},   // 3 rows
      {"alpha", 469, true, false},  // 20 rows, 8 visible
      {"zzzz", 133, false, true},   // nothing matched
      {"2+2", 133, true, false},    // one calculation row
      {"", 64, false, false},       // just the search row
  };
  controller->present();
  // Taken before anything is typed. Since the origin is the lower edge, growing must move the
  // origin down by as much as the height increases.
  const double top = frame().maxY();
  for (const Case& c : cases) {
    // Field and model are both emptied so that cases do not build on each other. The last case
    // types nothing, so this reset alone must bring the panel back to 64.
    field()->clear();
    model->setQuery("");
    type(c.typed);
    EXPECT_EQ(frame().size.height, c.height) << c.typed.toStdString();
    EXPECT_EQ(frame().maxY(), top) << c.typed.toStdString();
    EXPECT_EQ(list()->isVisible(), c.list) << c.typed.toStdString();
    EXPECT_EQ(controller->view().emptyState()->isVisible(), c.noResults) << c.typed.toStdString();
  }
}

TEST_F(PaletteUiTest, KeyTable) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::int64_t selection;  // after the key, from row 5
    std::vector<std::int64_t> nudges;
    std::string query;
    bool performs;
  };
  // A page is eight rows: 5 + 8 = 13, while 5 - 8 would be -3 and stops at 0. Ctrl with an arrow
  // reports a nudge and leaves the selection at 5. Typing a letter changes the query, which puts
  // the selection back at row 0.
  const Case cases[] = {
      {"down", Qt::Key_Down, Qt::NoModifier, 6, {}, "alpha", false},
      {"up", Qt::Key_Up, Qt::NoModifier, 4, {}, "alpha", false},
      {"page down moves a page", Qt::Key_PageDown, Qt::NoModifier, 13, {}, "alpha", false},
      {"page up stops at the start", Qt::Key_PageUp, Qt::NoModifier, 0, {}, "alpha", false},
      {"home", Qt::Key_Home, Qt::NoModifier, 0, {}, "alpha", false},
      {"end", Qt::Key_End, Qt::NoModifier, 19, {}, "alpha", false},
      {"ctrl+up pins up", Qt::Key_Up, Qt::ControlModifier, 5, {1}, "alpha", false},
      {"ctrl+down pins down", Qt::Key_Down, Qt::ControlModifier, 5, {-1}, "alpha", false},
      {"ctrl+shift+up pins too",
       Qt::Key_Up,
       Qt::ControlModifier | Qt::ShiftModifier,
       5,
       {1},
       "alpha",
       false},
      {"shift+down goes to the field", Qt::Key_Down, Qt::ShiftModifier, 5, {}, "alpha", false},
      {"alt+left goes to the field", Qt::Key_Left, Qt::AltModifier, 5, {}, "alpha", false},
      {"a letter is typed", Qt::Key_X, Qt::NoModifier, 0, {}, "alphax", false},
      {"return performs", Qt::Key_Return, Qt::NoModifier, 5, {}, "alpha", true},
      {"keypad enter performs", Qt::Key_Enter, Qt::KeypadModifier, 5, {}, "alpha", true},
  };
  for (const Case& c : cases) {
    // Presenting again in every round empties the query and reopens the panel after a case that
    // performed a row and hid it.
    controller->present();
    type("alpha");
    // The move is relative. Typing has just put the selection at row 0, so this lands on row 5,
    // "Alpha 06".
    model->moveSelection(5);
    nudges.clear();
    performed.clear();
    key(c.key, c.modifiers);
    EXPECT_EQ(model->selection(), c.selection) << c.name;
    EXPECT_EQ(nudges, c.nudges) << c.name;
    EXPECT_EQ(model->query(), c.query) << c.name;
    EXPECT_EQ(performed,
              c.performs ? std::vector<std::string>{"Alpha 06"} : std::vector<std::string>{})
        << c.name;
    EXPECT_EQ(panel().isVisible(), !c.performs) << c.name;
  }
}

TEST_F(PaletteUiTest, ShiftReturnAsksForAnotherCopy) {
  // Qt marks Enter on the keypad with KeypadModifier, so Shift has to be recognised alongside it
  // and not as the sole modifier.
  for (auto [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::ShiftModifier)},
                                std::pair{Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier}}) {
    controller->present();
    type("alpha");
    model->moveSelection(2);
    performed.clear();
    // The loop's own key hides the fixture's method of that name, hence the explicit this.
    this->key(key, modifiers);
    EXPECT_EQ(performed, std::vector<std::string>{"another Alpha 03"}) << key;
    EXPECT_FALSE(panel().isVisible()) << key;
  }
}

TEST_F(PaletteUiTest, CtrlAReachesTheField) {
  controller->present();
  type("alpha");
  key(Qt::Key_A, Qt::ControlModifier);
  // Selected text shows that the field handled the shortcut, and the unchanged query shows that no
  // letter was typed.
  EXPECT_EQ(field()->selectedText(), "alpha");
  EXPECT_EQ(model->query(), "alpha");
}

TEST_F(PaletteUiTest, EscapeClearsThenHides) {
  controller->present();
  type("beta");
  // The first Escape finds a query to clear and leaves the panel open. The second finds none and
  // hides it.
  key(Qt::Key_Escape);
  EXPECT_EQ(model->query(), "");
  EXPECT_EQ(field()->text(), "");
  EXPECT_TRUE(panel().isVisible());
  key(Qt::Key_Escape);
  EXPECT_FALSE(panel().isVisible());
  EXPECT_TRUE(performed.empty());
}

TEST_F(PaletteUiTest, ReturnWithoutRowsDoesNothing) {
  controller->present();
  type("zzzz");
  key(Qt::Key_Return);
  EXPECT_TRUE(performed.empty());
  // With no row to perform, Return must not close the panel either, so the user can correct the
  // query.
  EXPECT_TRUE(panel().isVisible());
}

TEST_F(PaletteUiTest, KeyboardSelectionScrollsIntoView) {
  controller->present();
  type("alpha");
  // Eight rows fit, so row 10 cannot be inside this rectangle unless the list has scrolled.
  const QRect viewport = list()->viewport()->rect();
  for (int i = 0; i < 10; ++i)
    key(Qt::Key_Down);
  ASSERT_EQ(model->selection(), 10);
  EXPECT_TRUE(viewport.contains(list()->rowRect(10))) << list()->rowRect(10).top();
  key(Qt::Key_End);
  // QRect::bottom() is one less than top plus height. That holds on both sides, so the comparison
  // is exact: the last row ends one padding above the viewport's edge.
  EXPECT_EQ(list()->rowRect(19).bottom() + ResultList::kPadding, viewport.bottom());
  key(Qt::Key_Home);
  EXPECT_EQ(list()->verticalScrollBar()->value(), 0);
}

TEST_F(PaletteUiTest, HoverMovesTheHighlightOnlyAfterThePointerMoved) {
  controller->present();
  type("alpha");
  QWidget* viewport = list()->viewport();
  // The pointer rests where it was when the palette came up: entering a row steals nothing.
  QTest::mouseMove(viewport, list()->rowRect(3).center());
  settle();
  EXPECT_EQ(model->selection(), 0);

  // The mouse event for row 4 is of the same kind as the one for row 3. The changed screen
  // position is what lets it move the highlight.
  screens.setMouseLocation({300, 400});
  QTest::mouseMove(viewport, list()->rowRect(4).center());
  settle();
  EXPECT_EQ(model->selection(), 4);
}

TEST_F(PaletteUiTest, ClickPerformsTheClickedRowNotTheHighlightedOne) {
  controller->present();
  type("beta");
  ASSERT_EQ(model->selection(), 0);
  // Row 2 is clicked while row 0 is highlighted, so performing the selection instead of the row
  // under the pointer would record the wrong title.
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->rowRect(2).center());
  settle();
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0], model->results()[2].title());
  EXPECT_FALSE(panel().isVisible());
}

TEST_F(PaletteUiTest, LosingTheKeyboardHidesButKeepsTheQuery) {
  controller->present();
  type("beta");
  ASSERT_TRUE(panel().isActiveWindow());
  QWidget other;
  other.show();
  other.activateWindow();
  // activateWindow() is a request that the platform may grant late or not at all. Setting the
  // active window directly makes the panel lose activation without depending on a window manager.
  QApplication::setActiveWindow(&other);
  settle();
  EXPECT_FALSE(panel().isVisible());
  EXPECT_EQ(model->query(), "beta");
  EXPECT_TRUE(log.contains(LogCategory::palette, LogLevel::debug, "Panel resigned key"));
}

TEST_F(PaletteUiTest, ASessionRowStaysInViewAndOtherKeysTakeItsQuestionBack) {
  controller->present();
  type("shut down");
  ASSERT_EQ(model->selectedItem()->kind(), PaletteItem::Kind::session);
  // The recording callback asks no question of its own, so the test sets the pending state by hand
  // before pressing Return.
  confirming = true;
  key(Qt::Key_Return);
  EXPECT_EQ(performed, std::vector<std::string>{"Shut Down"});
  EXPECT_TRUE(panel().isVisible()) << "the row shows what happens next";
  EXPECT_EQ(cancels, 0) << "Return is not another key";

  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    int cancels;
    std::string query;  // after the key, from "shut down"
    bool visible;
  };
  // Escape is used up by the pending question, so the query survives, while a typed letter both
  // cancels and reaches the field. Shift+Return cancels without asking for another copy or hiding
  // the panel. Pressing Shift alone must not count, or Shift+Return would already cancel on its
  // first half.
  const Case cases[] = {
      {"escape only takes the question back", Qt::Key_Escape, Qt::NoModifier, 1, "shut down", true},
      {"an arrow", Qt::Key_Down, Qt::NoModifier, 1, "shut down", true},
      {"typing", Qt::Key_X, Qt::NoModifier, 1, "shut downx", true},
      {"shift+return", Qt::Key_Return, Qt::ShiftModifier, 1, "shut down", true},
      {"shift alone is no key", Qt::Key_Shift, Qt::ShiftModifier, 0, "shut down", true},
  };
  for (const auto& c : cases) {
    controller->present();
    type("shut down");
    // Set after typing, as the letters would otherwise take the question back before the key under
    // test arrives.
    confirming = true;
    cancels = 0;
    key(c.key, c.modifiers);
    EXPECT_EQ(cancels, c.cancels) << c.name;
    EXPECT_EQ(model->query(), c.query) << c.name;
    EXPECT_EQ(panel().isVisible(), c.visible) << c.name;
  }

  // With no question pending, Escape does its usual work.
  confirming = false;
  // The last case in the table left the question pending, which is why the flag had to be cleared
  // first. Now Escape empties the query again.
  key(Qt::Key_Escape);
  EXPECT_EQ(model->query(), "");
}

}  // namespace
}  // namespace orvik
