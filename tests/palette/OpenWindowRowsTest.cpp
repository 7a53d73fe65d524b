// Other applications' windows in the palette, with the desktop scripted: the rows, the
// "Running" applications, switching to them and starting another copy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "palette/ModelHarness.h"
#include "support/ScriptedOpenWindows.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::installedApp;
using testing::ModelHarness;
using testing::ScriptedOpenWindows;

// Takes the entry by value, so the caller's entry stays as it was and a constant can be built in a
// single expression.
AppEntry withProgram(AppEntry app, std::string program) {
  app.program = std::move(program);
  return app;
}

// Sets a program as well as a desktop-file ID, where the Firefox entry below sets none. The tests
// expect windows to be claimed by both: class "XTerm" by this one and class "firefox" by the
// other.
const AppEntry kTerminal = withProgram(installedApp("XTerm", "xterm.desktop"), "xterm");
const AppEntry kFirefox = installedApp("Firefox", "firefox.desktop");

// Fills OpenWindow by position, leaving the fourth field empty and the fifth 0, so no test here
// leans on them. An empty workspace means the window is on every desktop, and the row's subtitle
// then leaves that part out.
OpenWindow window(std::string handle, std::string title, std::string appClass,
                  std::string workspace = "Desktop 1") {
  return {std::move(handle), std::move(title), std::move(appClass), {}, 0, std::move(workspace)};
}

// Most recently used first, as the desktop lists them.
const std::vector<OpenWindow> kListed = {
    window("4", "~/src: vim", "XTerm", "Desktop 2"),
    window("2", "Release notes - Mozilla Firefox", "firefox"),
    window("1", "~: bash", "XTerm", ""),
    window("7", "xlogo", "XLogo"),
};

// Holds a started model whose open-window list is fed by a scripted desktop. Nothing is listed
// until a test refreshes the list and answers for the desktop, so each test decides when windows
// become known and which ones.
class OpenWindowRowsTest : public ::testing::Test {
 protected:
  OpenWindowRowsTest() {
    // The order matters: the applications are in place before the model starts, 100 ms of scripted
    // time lets start-up work run, and only then are windows followed. Clearing the log last
    // leaves only what the test itself causes.
    h.installed = {kFirefox, kTerminal};
    h.startModel();
    h.queue.advance(100ms);
    h.root->followWindows(desktop);
    h.log.clear();
  }

  // What the palette shows for `text` as "kind|title|subtitle" lines, without the web searches
  // offered when nothing else matches.
  std::vector<std::string> rows(const std::string& text) {
    // Typing the text is a side effect that stays: after this call the model still holds the
    // query, and its results are those of `text`.
    h.model->setQuery(text);
    std::vector<std::string> shown;
    for (const auto& row : h.model->results()) {
      if (row.kind() == PaletteItem::Kind::fallback) continue;
      // A missing subtitle is written as an empty string, so an application without windows reads
      // "app|XTerm|" and one with windows "app|XTerm|Running".
      shown.push_back(std::string(rawValue(row.kind())) + "|" + row.title() + "|" +
                      h.model->subtitle(row).value_or(""));
    }
    return shown;
  }

  // The refresh has to come first, since it makes the request that answer() then fulfils. The
  // windows' order is kept as given, most recently used first.
  void list(std::vector<OpenWindow> windows) {
    h.root->openWindows().refresh();
    desktop.answer(std::move(windows));
  }

  ModelHarness h;
  ScriptedOpenWindows desktop;
};

TEST_F(OpenWindowRowsTest, ListedWindowsAreRowsMatchedOnTitleAndApplication) {
  EXPECT_THAT(rows("vim"), ::testing::IsEmpty()) << "nothing is listed before the desktop answers";
  // The same text, "vim", finds nothing before this call and one row after it, so the row can come
  // only from the answer.
  list(kListed);
  struct Case {
    const char* text;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"vim", {"window|~/src: vim|Window \u00B7 Desktop 2 \u00B7 XTerm"}},
      {"release",
       {"window|Release notes - Mozilla Firefox|Window \u00B7 Desktop 1 \u00B7 Firefox"}},
      // A window no desktop entry claims still shows, named by its class.
      {"xlogo", {"window|xlogo|Window \u00B7 Desktop 1 \u00B7 XLogo"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rows(c.text), c.rows) << c.text;
  // By its application's name: the application, then its windows (one is on every desktop).
  const auto byApp = rows("xterm");
  // Stops the test before byApp[0] is read from a list that may be empty. The application must
  // lead, while the order of its two windows is left open.
  ASSERT_EQ(byApp.size(), 3u);
  EXPECT_EQ(byApp[0], "app|XTerm|Running");
  EXPECT_THAT(byApp,
              ::testing::UnorderedElementsAre(
                  "app|XTerm|Running", "window|~/src: vim|Window \u00B7 Desktop 2 \u00B7 XTerm",
                  "window|~: bash|Window \u00B7 XTerm"));
  // Neither field holds both words: "xterm" comes from the application and "vim" from the title
  // "~/src: vim". The bash window drops out because it matches only the first.
  EXPECT_EQ(rows("xterm vim"),
            std::vector<std::string>{"window|~/src: vim|Window \u00B7 Desktop 2 \u00B7 XTerm"})
      << "the application's name and the title together";

  h.model->setQuery("vim");
  // Both XTerm windows therefore share this id; the handle that tells them apart is not in it.
  EXPECT_EQ(h.model->results().at(0).id(), "window:xterm.desktop")
      << "a window's id names its application, which outlives the window";
  // Without a rank key there is nothing to learn under, so focusing a window does not raise its
  // later ranking.
  EXPECT_FALSE(rankKey(h.model->results().at(0)));
}

// Performs application rows rather than window rows. The steps build on each other: usage counts
// and focused handles add up through the test, while the effects list is cleared once on the way.
TEST_F(OpenWindowRowsTest, ReturnOnARunningApplicationSwitchesAndShiftReturnStartsAnother) {
  list(kListed);
  h.performer->perform({kTerminal});
  h.queue.runUntilIdle();
  // Handles "4" and "1" both belong to XTerm; "4" wins because it stands first in kListed.
  EXPECT_EQ(desktop.focused, std::vector<std::string>{"4"}) << "its most recently used window";
  EXPECT_TRUE(h.effects.list.empty()) << "no second copy";
  EXPECT_EQ(h.model->ranker().usage.at("xterm.desktop").count, 1) << "a switch counts as a launch";
  EXPECT_TRUE(h.log.contains(LogCategory::app, LogLevel::info, "Switching to XTerm"));

  h.performer->perform({kTerminal}, /*newCopy=*/true);
  h.queue.runUntilIdle();
  EXPECT_EQ(h.effects.list, std::vector<std::string>{"launch /apps/xterm.desktop"});
  // Still the one switch from before: asking for a new copy launches without focusing an existing
  // window.
  EXPECT_EQ(desktop.focused.size(), 1u);
  EXPECT_EQ(h.model->ranker().usage.at("xterm.desktop").count, 2);

  // Emptied here so that the single launch expected at the end of the test can come only from the
  // failed switch.
  h.effects.list.clear();
  h.performer->perform({kFirefox});
  h.queue.runUntilIdle();
  EXPECT_EQ(desktop.focused.back(), "2");

  // From here the desktop refuses each switch. Return on the application then falls back to
  // launching it, so the user still gets a window, and the reason is logged as an error.
  desktop.focusConfirmed = false;
  h.performer->perform({kTerminal});
  h.queue.runUntilIdle();
  EXPECT_EQ(h.effects.list, std::vector<std::string>{"launch /apps/xterm.desktop"})
      << "a switch the desktop does not confirm starts the application instead";
  EXPECT_TRUE(
      h.log.contains(LogCategory::app, LogLevel::error,
                     "Could not switch to XTerm: the window has closed; starting it instead"));
}

TEST_F(OpenWindowRowsTest, ReturnOnAWindowRowFocusesThatWindow) {
  list(kListed);
  h.model->setQuery("bash");
  // "bash" stands only in the title of handle "1", so front() is that window and no application
  // row competes with it.
  ASSERT_EQ(h.model->results().size(), 1u);
  // A copy rather than a reference, because the row is performed twice and must not depend on the
  // model's results staying as they are.
  const PaletteItem row = h.model->results().front();
  h.performer->perform(row);
  EXPECT_EQ(desktop.focused, std::vector<std::string>{"1"});
  EXPECT_TRUE(h.effects.list.empty());
  EXPECT_EQ(h.model->insights().labels.at(row.id()), "XTerm")
      << "the counters keep the application's name, not what the title says";
  EXPECT_TRUE(h.log.contains(LogCategory::app, LogLevel::info, "Focusing a window of XTerm"));
  // Unlike a switch made through the application's row, this does not count as a launch of XTerm.
  EXPECT_EQ(h.model->ranker().usage.count("xterm.desktop"), 0u);

  // The same row fails differently from an application row: the error is logged and nothing is
  // launched in its place.
  desktop.focusConfirmed = false;
  h.performer->perform(row);
  EXPECT_TRUE(h.log.contains(LogCategory::app, LogLevel::error,
                             "Could not focus the window of XTerm: the window has closed"));
  EXPECT_TRUE(h.effects.list.empty());
}

// The cases run one after another on the same model, so the later ones also show that windows
// listed by the first case disappear once they may no longer be offered.
TEST_F(OpenWindowRowsTest, NothingIsOfferedWhereTheDesktopCannotOrTheUserSaidNo) {
  struct Case {
    const char* name;
    bool supported;
    const char* setting;  // null: never set
    bool offered;
  };
  const Case cases[] = {
      {"default", true, nullptr, true},
      {"switched off", true, "false", false},
      {"desktop cannot list windows", false, nullptr, false},
  };
  for (const auto& c : cases) {
    desktop.supported = c.supported;
    // Removing the key first gives each case a setting that was really never written, which counts
    // as allowed.
    h.defaults.remove(OpenWindowList::kEnabledKey);
    if (c.setting) h.defaults.setString(OpenWindowList::kEnabledKey, c.setting);
    h.effects.list.clear();
    desktop.focused.clear();
    // Remembers the number of requests so far; a higher number after the refresh means the desktop
    // was asked, and only then is there a request to answer.
    const auto asked = desktop.listings.size();
    h.root->openWindows().refresh();
    if (desktop.listings.size() > asked) desktop.answer(kListed);

    // The desktop that cannot list windows is asked all the same. Only the user's "false" prevents
    // the request itself.
    EXPECT_EQ(desktop.listings.size() > asked, c.setting == nullptr)
        << c.name << ": the desktop is asked unless the user said no";
    EXPECT_EQ(rows("vim").size(), c.offered ? 1u : 0u) << c.name;
    EXPECT_THAT(rows("xterm"), ::testing::Contains(c.offered ? "app|XTerm|Running" : "app|XTerm|"))
        << c.name;
    h.performer->perform({kTerminal});
    // Together with the next check this shows that exactly one thing happens: a switch where
    // windows are offered, a launch where they are not.
    EXPECT_EQ(h.effects.list.empty(), c.offered) << c.name;
    EXPECT_EQ(desktop.focused.empty(), !c.offered) << c.name;
  }
}

TEST_F(OpenWindowRowsTest, ALateListKeepsTheHighlightAndOnlyTheNewestAnswerCounts) {
  list({window("1", "~: bash", "XTerm")});
  h.model->setQuery("x");
  const auto rowsBefore = h.model->results();
  // A second row must exist, or moving the selection by one would leave it on the first row and
  // the test would prove little.
  ASSERT_GE(rowsBefore.size(), 2u);
  h.model->moveSelection(1);
  // Copied out before the lists change, so it can be compared with whatever is selected
  // afterwards.
  const PaletteItem highlighted = *h.model->selectedItem();

  // Two summons in a row: the first answer comes last and is dropped.
  h.root->openWindows().refresh();
  // Each refresh makes its own request, so the last index belongs to this one and the index before
  // it to the first.
  h.root->openWindows().refresh();
  const auto newest = desktop.listings.size() - 1;
  // Adds handle "9" ahead of "1". Its title also matches "x", so a new row enters the results
  // while one is highlighted.
  desktop.answer({window("9", "xterm: top", "XTerm"), window("1", "~: bash", "XTerm")}, newest);
  desktop.answer({window("5", "stale", "XTerm")}, newest - 1);

  // The selection follows the item, not its position in the list.
  EXPECT_EQ(*h.model->selectedItem(), highlighted);
  std::vector<std::string> handles;
  for (const auto& entry : h.root->openWindows().entries())
    handles.push_back(entry.hit.window.handle);
  // Handle "5" from the older request is missing, and the two windows keep the order of the newest
  // answer.
  EXPECT_EQ(handles, (std::vector<std::string>{"9", "1"}));
}

}  // namespace
}  // namespace orvik
