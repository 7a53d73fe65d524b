/*
 * Drives the settings window with real Qt widgets and checks what its tabs leave behind in the
 * defaults, the JSON files, the autostart entry, the log and the registered hotkey. The fixture
 * builds a SettingsWindowController over fakes and a temporary directory. A test first puts its
 * files or fake settings in place, then opens a tab with show(), works the controls by clicks and
 * keys, and reads the result back from labels, fakes or disk. Delayed work waits in a manual
 * queue, so saves happen when a test advances it and not by real time. Keyboard tests depend on
 * the window being active, which show() takes care of.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/AboutInfo.h"
#include "linux/XdgAutostart.h"
#include "settings/SettingsTexts.h"
#include "stores/JsonStore.h"
#include "support/FakeClock.h"
#include "support/FakeHotkey.h"
#include "support/ManualQueue.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingDesktop.h"
#include "support/RecordingLog.h"
#include "support/TempDir.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/QuicklinksSettingsView.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsWindowController.h"
#include "ui/settings/ShortcutRecorder.h"
#include "ui/settings/ValueLabel.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;
namespace Texts = SettingsTexts;

// Each test gets a fixture of its own, so defaults, files and the registered shortcut start
// afresh. The window itself is not opened here; that is left to show(), which lets a test write
// files or change a fake beforehand.
class SettingsUiTest : public ::testing::Test {
 protected:
  SettingsUiTest() {
    // All four locations lie under the temporary directory, so switching the login item on or off
    // does not touch the autostart folder of whoever runs the tests.
    RuntimeEnvironment environment;
    environment.home = (dir / "home").string();
    environment.configHome = (dir / "config").string();
    environment.dataHome = (dir / "data").string();
    environment.dataDirs = (dir / "system").string();
    autostart =
        std::make_unique<XdgAutostart>(XdgAutostart::Places::from(environment),
                                       XdgAutostart::Program{{"/usr/bin/orvik"}, true}, workspace);
    // Registered before the controller exists, and only with the hotkey fake: nothing is written
    // to the defaults. That is why the Escape test can expect Alt+Space to be live while
    // "togglePalette" has no stored value.
    hotkey.registerShortcut("Alt+Space", [] {});
    // Comes after autostart is filled, because the list dereferences it. The "en_US" at the end
    // matches the number and date formats that the insights test expects.
    controller = std::make_unique<SettingsWindowController>(
        SettingsWindowController::Services{defaults,
                                           store,
                                           queue,
                                           log,
                                           clock,
                                           windows,
                                           workspace,
                                           *autostart,
                                           hotkey,
                                           [] {},
                                           [] { return false; },
                                           {},
                                           "en_US"});
  }
  // The controller goes first, while the fakes it was given are still alive. Member destruction
  // would come too late for the second step, which needs the controller gone and the fakes
  // present.
  ~SettingsUiTest() override {
    controller.reset();
    // Widgets released with deleteLater() only post an event, and processEvents() does not deliver
    // that kind. Sending it here keeps leftover widgets from living on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  SettingsWindow* show(SettingsTab tab) {
    controller->show(tab);
    SettingsWindow* window = controller->window();
    // QApplication::focusWidget() reports a widget only in the active window. Without this call
    // press() and type() could find no target, and the focus checks would fail.
    QApplication::setActiveWindow(window);
    // Lets the pending show, layout and focus events run, so that sizes and visibility are settled
    // when the test looks at them.
    QCoreApplication::processEvents();
    return window;
  }
  // The visible label showing exactly `text`, if any.
  QLabel* shownLabel(QWidget* root, std::string_view text) {
    // Labels on tabs that are not selected are found as well, so visibility decides. isVisibleTo()
    // follows the parents up to the window and ignores whether the window itself is on screen. A
    // null result means that the text is absent or hidden.
    for (QLabel* label : root->findChildren<QLabel*>()) {
      if (label->text() == qs(text) && label->isVisibleTo(root->window())) return label;
    }
    return nullptr;
  }
  // Looks a control up by the name given to assistive technology, so finding it also proves that
  // the name is set. Hidden widgets count too, the first match wins, and null means there was
  // none.
  template <class T>
  T* named(QWidget* root, const QString& name) {
    for (T* widget : root->findChildren<T*>()) {
      if (widget->accessibleName() == name) return widget;
    }
    return nullptr;
  }
  std::filesystem::path entry() const { return dir / "config/autostart/org.orvik.Orvik.desktop"; }
  // A key pressed where the keyboard's focus is, as the window system would deliver it.
  static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The target is looked up anew for each key. After a Tab has moved the focus, the next key
    // therefore goes to the new widget, which is what the tab order tests rely on.
    QWidget* target = QApplication::focusWidget();
    // A fatal assertion returns from this helper only. The test that called it is marked as failed
    // but carries on with its next line.
    ASSERT_NE(target, nullptr) << "no widget has the keyboard";
    QTest::keyClick(target, key, modifiers);
    QCoreApplication::processEvents();
  }
  // The whole string goes to the widget focused at the start, even if a character were to move the
  // focus. Some widget must have the focus when this is called.
  static void type(const QString& text) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    QCoreApplication::processEvents();
  }
  // What a screen reader reads as a value's text.
  static QString accessibleText(QWidget* widget) {
    // Asks the accessibility layer and not the widget, and reads the full range from 0 to
    // characterCount(). A widget without a text interface gives an empty result, so a comparison
    // fails instead of crashing.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (!face || !face->textInterface()) return {};
    return face->textInterface()->text(0, face->textInterface()->characterCount());
  }

  // The order of these members matters, since each is built from ones above it: store needs dir
  // and log, queue needs clock, workspace needs queue and effects. Destruction runs backwards, so
  // the directory outlives the objects that use it.
  TempDir dir;
  testing::RecordingLog log;
  JsonStore store{dir / "data/Orvik", log};
  testing::MemoryDefaults defaults;
  testing::FakeClock clock;
  testing::ManualQueue queue{&clock};
  // One record shared by the workspace and the windows fakes, so a test can compare a single list
  // with everything both of them were asked to do.
  testing::Effects effects;
  testing::RecordingWorkspace workspace{queue, effects};
  testing::RecordingWindows windows{effects};
  testing::FakeHotkey hotkey;
  // Held by pointer because both are made in the constructor's body. Keep autostart above
  // controller, so that it is also destroyed after it.
  std::unique_ptr<XdgAutostart> autostart;
  std::unique_ptr<SettingsWindowController> controller;
};

TEST_F(SettingsUiTest, TheWindowFollowsItsTabsAndIsBuiltAfreshAfterClosing) {
  SettingsWindow* window = show(SettingsTab::general);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "General");
  EXPECT_GE(window->width(), kSettingsContentWidth);
  // Equal minimum and maximum sizes are how a fixed-size window shows itself in Qt.
  EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";

  controller->show(SettingsTab::insights);
  EXPECT_EQ(controller->window(), window) << "an open window is reused";
  EXPECT_EQ(window->windowTitle(), "Insights");
  QCoreApplication::processEvents();
  EXPECT_GE(window->width(), kSettingsContentWidth);
  window->tabButton(SettingsTab::about)->click();
  EXPECT_EQ(window->windowTitle(), "About");

  window->close();
  // No event loop runs in the test, so deletions that the close has posted must be delivered by
  // hand before the controller is asked for its window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(controller->window(), nullptr);
  // Checks only that some value was stored under this key, not what it holds.
  EXPECT_TRUE(defaults.stringValue("OrvikSettings")) << "the frame is remembered";
  // From here on the old `window` pointer must not be used. The title is compared on the new one,
  // which opens directly on the tab asked for and not on the tab that was last selected.
  SettingsWindow* again = show(SettingsTab::quicklinks);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->windowTitle(), "Quicklinks");
}

TEST_F(SettingsUiTest, LoginItemRowsFollowTheAutostartFile) {
  dir.write("system/applications/org.orvik.Orvik.desktop", "[Desktop Entry]\n");
  // An entry with Hidden=true is present but switched off, the third state besides no entry and an
  // active one. The tab shows it as an unchecked box together with the approval label and footer.
  dir.write("config/autostart/org.orvik.Orvik.desktop",
            "[Desktop Entry]\nType=Application\nExec=/usr/bin/orvik\nHidden=true\n");
  SettingsWindow* window = show(SettingsTab::general);
  auto* login = named<QCheckBox>(window, "Open at login");
  ASSERT_NE(login, nullptr);
  EXPECT_FALSE(login->isChecked());
  EXPECT_NE(shownLabel(window, Texts::kWaitingForApproval), nullptr);
  EXPECT_NE(shownLabel(window, Texts::kLoginApprovalFooter), nullptr);

  // Switching on from the hidden state must drop the Hidden key, not just check the box: with the
  // key left in, the desktop would still skip the entry.
  login->click();
  EXPECT_TRUE(login->isChecked());
  EXPECT_EQ(shownLabel(window, Texts::kWaitingForApproval), nullptr);
  EXPECT_NE(shownLabel(window, Texts::kLoginFooter), nullptr);
  EXPECT_EQ(TempDir::read(entry()).find("Hidden"), std::string::npos);

  // Switching off removes the file altogether. It does not go back to the Hidden=true entry the
  // test began with, so the approval state is not how the window itself says "off".
  login->click();
  EXPECT_FALSE(login->isChecked());
  EXPECT_FALSE(std::filesystem::exists(entry()));
  EXPECT_TRUE(log.contains(LogCategory::app, LogLevel::info, "Login item: unregister succeeded"));
}

TEST_F(SettingsUiTest, UnsupportedWindowCommandsSayWhy) {
  // Set before the window is opened. The reason appears only once the feature is switched on, so
  // the label is looked for both before and after the click.
  windows.supported = false;
  SettingsWindow* window = show(SettingsTab::general);
  EXPECT_EQ(shownLabel(window, Texts::kWindowActionsUnavailable), nullptr);
  named<QCheckBox>(window, qs(Texts::kWindowActions))->click();
  EXPECT_NE(shownLabel(window, Texts::kWindowActionsUnavailable), nullptr);
  EXPECT_NE(shownLabel(window, Texts::kWindowActionsUnavailableFooter), nullptr);
  // The choice is stored even though the desktop cannot carry it out; the label explains the lack
  // and does not undo the click.
  EXPECT_TRUE(defaults.boolValue("windowActionsEnabled"));
}

TEST_F(SettingsUiTest, OpenWindowsSayWhyWhereTheDesktopCannotListThem) {
  SettingsWindow* window = show(SettingsTab::general);
  auto* switching = named<QCheckBox>(window, qs(Texts::kWindowSwitching));
  ASSERT_NE(switching, nullptr);
  // Nothing is stored for this switch yet, so an absent value counts as on. Switching off
  // therefore has to write "false", as the last check expects; removing the value would turn it on
  // again.
  EXPECT_TRUE(switching->isChecked()) << "on until switched off";
  EXPECT_NE(shownLabel(window, Texts::kWindowSwitchingUnavailable), nullptr);
  EXPECT_NE(shownLabel(window, Texts::kWindowSwitchingUnavailableFooter), nullptr);
  switching->click();
  EXPECT_EQ(shownLabel(window, Texts::kWindowSwitchingUnavailable), nullptr);
  EXPECT_NE(shownLabel(window, Texts::kWindowSwitchingOffFooter), nullptr);
  EXPECT_EQ(defaults.stringValue("windowSwitchingEnabled"), "false");
}

TEST_F(SettingsUiTest, TheRecorderLetsGoOfTheShortcutAndTakesTheNewOneAtOnce) {
  SettingsWindow* window = show(SettingsTab::general);
  // page() is cast without a check, here and in the tests below, so the tab named must be the one
  // that holds this view type.
  auto* general = static_cast<GeneralSettingsView*>(window->page(SettingsTab::general));
  ShortcutRecorder* recorder = general->recorder();
  EXPECT_EQ(hotkey.registeredKeys(), "Alt+Space") << "opening the window keeps the shortcut";

  // The focus reason matters: focus by mouse starts a recording, while focus by Tab does not, as
  // the tests further down show.
  recorder->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(recorder->hasFocus());
  EXPECT_EQ(hotkey.registeredKeys(), "") << "recording lets go of the live shortcut";
  // Registering and storing both happen within this one key event. No events are processed and no
  // queue is advanced before the checks.
  QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(hotkey.registeredKeys(), "Ctrl+Alt+K");
  EXPECT_EQ(defaults.stringValue("togglePalette"), "Ctrl+Alt+K");

  // One recording each time: Space on the field records again.
  QTest::keyClick(recorder, Qt::Key_Space);
  // Makes the fake turn down the next registration. A refused shortcut must change neither the
  // stored value nor the field, which both stay at Ctrl+Alt+K, and the user is told which keys
  // were taken.
  hotkey.refuse = true;
  QTest::keyClick(recorder, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_NE(shownLabel(window, "Ctrl+Space is taken by your desktop"), nullptr);
  EXPECT_EQ(defaults.stringValue("togglePalette"), "Ctrl+Alt+K");
  EXPECT_EQ(recorder->keySequence(), QKeySequence("Ctrl+Alt+K"));
  hotkey.refuse = false;

  // Return, then Backspace, clears the shortcut. The cleared state is stored as a value of its
  // own, unlike a cancelled recording, which stores nothing.
  QTest::keyClick(recorder, Qt::Key_Return);
  QTest::keyClick(recorder, Qt::Key_Backspace);
  EXPECT_EQ(defaults.stringValue("togglePalette"), "");
  EXPECT_EQ(hotkey.registeredKeys(), "");
  EXPECT_TRUE(recorder->keySequence().isEmpty());
}

TEST_F(SettingsUiTest, AfterARecordingTheWindowsOwnShortcutsWorkAgain) {
  SettingsWindow* window = show(SettingsTab::general);
  auto* recorder =
      static_cast<GeneralSettingsView*>(window->page(SettingsTab::general))->recorder();
  recorder->setFocus(Qt::MouseFocusReason);
  // Ends the recording. If it were still running, the Ctrl+W below would be stored as the new
  // shortcut and the window would stay open.
  QTest::keyClick(recorder, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
  ASSERT_EQ(defaults.stringValue("togglePalette"), "Ctrl+Alt+O");
  // A user who closes the window right away keeps the keys just recorded.
  QTest::keyClick(recorder, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(defaults.stringValue("togglePalette"), "Ctrl+Alt+O");
  EXPECT_EQ(hotkey.registeredKeys(), "Ctrl+Alt+O");
  EXPECT_FALSE(window->isVisible());
}

TEST_F(SettingsUiTest, EscapeCancelsARecording) {
  SettingsWindow* window = show(SettingsTab::general);
  auto* recorder =
      static_cast<GeneralSettingsView*>(window->page(SettingsTab::general))->recorder();
  recorder->setFocus(Qt::MouseFocusReason);
  // Cancelling has to register the old shortcut again, because starting the recording had released
  // it. The defaults stay untouched, so there is still no stored value.
  QTest::keyClick(recorder, Qt::Key_Escape);
  EXPECT_EQ(hotkey.registeredKeys(), "Alt+Space");
  EXPECT_EQ(defaults.stringValue("togglePalette"), std::nullopt);
}

TEST_F(SettingsUiTest, AQuicklinkTypedIntoTheTableIsSavedHalfASecondLater) {
  SettingsWindow* window = show(SettingsTab::quicklinks);
  auto* view = static_cast<QuicklinksSettingsView*>(window->page(SettingsTab::quicklinks));
  // No quicklinks file has been written in this test, so the editor starts with its built-in rows.
  ASSERT_EQ(view->editor().rows().size(), 3u) << "the examples";
  EXPECT_FALSE(view->removeButton()->isEnabled());
  view->addButton()->click();
  // The row is remembered by a copy of its id, not by its position, so it can still be found after
  // other rows are added or removed.
  auto id = view->editor().rows().back().id;
  QLineEdit* alias = view->field(id, QuicklinksEditor::Field::alias);
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->placeholderText(), "gh");
  EXPECT_EQ(alias->accessibleName(), "Alias");
  // The button was disabled while no row was selected; adding a row selects it and so enables the
  // button.
  EXPECT_TRUE(view->removeButton()->isEnabled());
  QTest::keyClicks(alias, "wp");
  QTest::keyClicks(view->field(id, QuicklinksEditor::Field::url),
                   "https://en.wikipedia.org/wiki/{query}");
  // The last key was typed at 0 ms of queue time. At 499 ms the file must not hold the alias, and
  // one more millisecond makes 500, when the save runs.
  queue.advance(499ms);
  EXPECT_EQ(TempDir::read(dir / "data/Orvik/quicklinks.json").find("wp"), std::string::npos);
  queue.advance(1ms);
  EXPECT_NE(TempDir::read(dir / "data/Orvik/quicklinks.json").find("\"alias\": \"wp\""),
            std::string::npos);

  // Focus in another row's field selects that row; the remove button takes it.
  auto first = view->editor().rows().front().id;
  view->field(first, QuicklinksEditor::Field::url)->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(view->editor().selection(), first);
  view->removeButton()->click();
  // Three examples plus the added row make four, and removing the selected one leaves three.
  // field() then answers null for the removed id.
  EXPECT_EQ(view->editor().rows().size(), 3u);
  EXPECT_EQ(view->field(first, QuicklinksEditor::Field::url), nullptr);
}

TEST_F(SettingsUiTest, TheFallbackColumnFollowsTheURLAndTheSearchesHaveTheirSettings) {
  SettingsWindow* window = show(SettingsTab::quicklinks);
  auto* view = static_cast<QuicklinksSettingsView*>(window->page(SettingsTab::quicklinks));
  const auto& rows = view->editor().rows();
  ASSERT_EQ(rows.size(), 3u) << "the examples";
  QCheckBox* plain = view->fallbackBox(rows[0].id);   // GitHub, no {query}
  QCheckBox* search = view->fallbackBox(rows[1].id);  // GitHub search
  ASSERT_TRUE(plain && search);
  EXPECT_EQ(search->accessibleName(), "Fallback");
  EXPECT_FALSE(plain->isEnabled());
  EXPECT_FALSE(plain->isChecked());
  EXPECT_EQ(plain->toolTip(), qs(Texts::kFallbackNeedsSlot));
  EXPECT_TRUE(search->isEnabled());

  search->click();
  // Uses the editor's own constant, so only the test above ties the delay to half a second.
  queue.advance(QuicklinksEditor::kSaveDelay);
  const auto quicklinksFile = dir / "data/Orvik/quicklinks.json";
  EXPECT_NE(TempDir::read(quicklinksFile).find("\"fallback\": true"), std::string::npos);
  // Without its slot the mark shows off and cannot be changed; with the slot back, it is there.
  QLineEdit* url = view->field(rows[1].id, QuicklinksEditor::Field::url);
  // Losing {query} must not erase the mark, only show it as off. Otherwise someone editing the
  // middle of a link would have to set the mark again.
  url->setText("https://github.com/search");
  EXPECT_FALSE(search->isEnabled());
  EXPECT_FALSE(search->isChecked());
  url->setText("https://github.com/search?q={query}");
  EXPECT_TRUE(search->isEnabled());
  EXPECT_TRUE(search->isChecked());

  EXPECT_TRUE(view->fallbacksSwitch()->isChecked()) << "on unless switched off";
  view->fallbacksSwitch()->click();
  EXPECT_EQ(defaults.stringValue("fallbacksEnabled"), "false");
  QLineEdit* engine = view->engineField();
  EXPECT_EQ(engine->placeholderText(), "https://duckduckgo.com/?q={query}");
  // Unlike the table, this field writes to the defaults as it is typed in, with no queue to
  // advance. An address without {query} is stored too; the warning does not hold it back.
  QTest::keyClicks(engine, "https://search.example.org/");
  EXPECT_EQ(defaults.stringValue("fallbackSearchURL"), "https://search.example.org/");
  EXPECT_TRUE(view->engineWarning()->isVisibleTo(window))
      << "an engine without {query} says why it searches nothing";
  EXPECT_EQ(view->engineWarning()->text(), qs(Texts::kEngineNeedsSlot));
  QTest::keyClicks(engine, "?q={query}");
  EXPECT_FALSE(view->engineWarning()->isVisibleTo(window));
  engine->selectAll();
  QTest::keyClick(engine, Qt::Key_Backspace);
  EXPECT_EQ(defaults.stringValue("fallbackSearchURL"), std::nullopt) << "empty is the default";
}

TEST_F(SettingsUiTest, AnUnreadableQuicklinksFileIsExplainedAndKept) {
  // The array is never closed, so the text does not parse as JSON.
  const std::string broken = "[{\"alias\": 1}";
  dir.write("data/Orvik/quicklinks.json", broken);
  SettingsWindow* window = show(SettingsTab::quicklinks);
  auto* view = static_cast<QuicklinksSettingsView*>(window->page(SettingsTab::quicklinks));
  EXPECT_TRUE(view->errorSection()->isVisibleTo(window));
  EXPECT_FALSE(view->editorSection()->isVisibleTo(window));
  // Looks through all buttons by their text. If none matched, nothing would be clicked and the
  // check on the recorded effects would fail.
  for (auto* button : view->findChildren<QAbstractButton*>()) {
    if (button->text() == qs(Texts::kShowInFileManager)) button->click();
  }
  EXPECT_EQ(effects.list,
            std::vector<std::string>{"reveal " + (dir / "data/Orvik/quicklinks.json").string()});
  // Ten times the save delay of 500 ms. Any save that had been queued would have run by now and
  // replaced the user's file, which must stay as it was, byte for byte.
  queue.advance(5s);
  EXPECT_EQ(TempDir::read(dir / "data/Orvik/quicklinks.json"), broken);

  dir.write("data/Orvik/quicklinks.json",
            R"([{"alias": "a", "name": "", "url": "https://a.example"}])");
  for (auto* button : view->findChildren<QAbstractButton*>()) {
    if (button->text() == qs(Texts::kTryAgain)) button->click();
  }
  // The single row comes from the file just written. Three rows would mean that the examples had
  // been loaded in its place.
  EXPECT_TRUE(view->editorSection()->isVisibleTo(window));
  EXPECT_EQ(view->editor().rows().size(), 1u);
}

TEST_F(SettingsUiTest, InsightsAreShownInTheUsersLocale) {
  // Written before the tab is opened, which then has to show 2481 as "2,481" and the timestamp as
  // "Sep 1, 2026".
  dir.write("data/Orvik/insights.json",
            R"({"activations": {"app:t.desktop": 1234}, "labels": {"app:t.desktop": "Terminal"},)"
            R"( "since": "2026-09-01T08:00:00Z", "summons": 2481})");
  SettingsWindow* window = show(SettingsTab::insights);
  EXPECT_NE(shownLabel(window, "2,481"), nullptr);
  EXPECT_NE(shownLabel(window, "Apps"), nullptr);
  EXPECT_NE(shownLabel(window, "1,234"), nullptr);
  EXPECT_NE(shownLabel(window, "Sep 1, 2026"), nullptr);
  // The only activation is of an app, so a group without activations must not show its heading.
  EXPECT_EQ(shownLabel(window, "Folders"), nullptr);
  // Each count is read out under its label's name.
  auto* summoned = named<ValueLabel>(window, "Summoned");
  ASSERT_NE(summoned, nullptr);
  EXPECT_EQ(accessibleText(summoned), "2,481");
  auto* terminal = named<ValueLabel>(window, "Terminal");
  ASSERT_NE(terminal, nullptr);
  EXPECT_EQ(accessibleText(terminal), "1,234");
}

TEST_F(SettingsUiTest, AboutValuesAreReadUnderTheirLabels) {
  SettingsWindow* window = show(SettingsTab::about);
  struct Case {
    const char* label;
    QString text;
  };
  for (const Case& c : {Case{"Application ID", "org.orvik.Orvik"},
                        Case{"Version", QString::fromStdString(versionText())},
                        Case{"Currency rates", "Rates from the European Central Bank"}}) {
    auto* value = named<ValueLabel>(window, c.label);
    ASSERT_NE(value, nullptr) << c.label;
    EXPECT_EQ(accessibleText(value), c.text) << c.label;
    // Name and role are also asked of the accessibility layer, since that is where a screen reader
    // gets them. The role must be plain text, so that the value is not announced as something to
    // edit.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(value);
    EXPECT_EQ(face->text(QAccessible::Name), c.label);
    EXPECT_EQ(face->role(), QAccessible::StaticText) << c.label;
  }
}

TEST_F(SettingsUiTest, AQuicklinkIsFilledInByKeysAlone) {
  SettingsWindow* window = show(SettingsTab::quicklinks);
  auto* view = static_cast<QuicklinksSettingsView*>(window->page(SettingsTab::quicklinks));
  ASSERT_EQ(view->editor().rows().size(), 3u) << "the examples";
  // Starts outside the table, so that Ctrl+N is shown to work from a tab button and to move the
  // focus into the new row.
  window->tabButton(SettingsTab::quicklinks)->setFocus(Qt::TabFocusReason);

  press(Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(view->editor().rows().size(), 4u) << "Ctrl+N adds a row";
  const auto id = view->editor().rows().back().id;
  using F = QuicklinksEditor::Field;
  EXPECT_EQ(QApplication::focusWidget(), view->field(id, F::alias));
  type("zz");
  press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), view->field(id, F::name))
      << "the keys go where the caret moved";
  type("Nm");
  press(Qt::Key_Tab);
  type("https://nm.example.org/{query}");
  press(Qt::Key_Return);
  // Read after Return, to show that the finishing key neither cleared the fields nor put text into
  // a neighbour.
  EXPECT_EQ(view->field(id, F::alias)->text(), "zz");
  EXPECT_EQ(view->field(id, F::name)->text(), "Nm");
  EXPECT_EQ(view->editor().selection(), id) << "the row being typed in is the selected one";
  queue.advance(QuicklinksEditor::kSaveDelay);
  const std::string saved = TempDir::read(dir / "data/Orvik/quicklinks.json");
  EXPECT_NE(saved.find(R"("alias": "zz")"), std::string::npos) << saved;
  EXPECT_NE(saved.find(R"("name": "Nm")"), std::string::npos) << saved;
}

TEST_F(SettingsUiTest, TabGoesThroughTheQuicklinksInReadingOrder) {
  SettingsWindow* window = show(SettingsTab::quicklinks);
  auto* view = static_cast<QuicklinksSettingsView*>(window->page(SettingsTab::quicklinks));
  view->addButton()->click();  // a row made after the rest of the tab, as the keys meet it
  using F = QuicklinksEditor::Field;
  QList<QWidget*> expected;
  for (const auto& row : view->editor().rows()) {
    // GitHub's mark cannot be set (its link has no slot), so Tab passes it by.
    expected << view->field(row.id, F::alias) << view->field(row.id, F::name)
             << view->field(row.id, F::url);
    // A disabled widget takes no focus, so the expected stops must follow the state of each row's
    // box.
    if (view->fallbackBox(row.id)->isEnabled()) expected << view->fallbackBox(row.id);
  }
  // The remove button is a stop only while a row is selected. The row added above, and then the
  // focus passing through the fields, keep one selected.
  expected << view->addButton() << view->removeButton() << view->fallbacksSwitch()
           << view->engineField();

  expected.front()->setFocus(Qt::TabFocusReason);
  for (qsizetype i = 1; i < expected.size(); ++i) {
    press(Qt::Key_Tab);
    // Fatal, because after one wrong stop all later ones would be off as well.
    ASSERT_EQ(QApplication::focusWidget(), expected[i]) << "stop " << i;
  }
  // The focus is now on the last stop, so the way back begins one before it: with 5 stops, i runs
  // from 3 to 0. The index must be signed, or the test against 0 could never end the loop.
  for (qsizetype i = expected.size() - 2; i >= 0; --i) {
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), expected[i]) << "back to stop " << i;
  }
}

TEST_F(SettingsUiTest, CtrlTabAndCtrlNumbersSwitchTabsAndTakeTheKeysAlong) {
  SettingsWindow* window = show(SettingsTab::general);
  auto* general = static_cast<GeneralSettingsView*>(window->page(SettingsTab::general));
  // Focus by Tab, so that the recorder does not start recording and take the first Ctrl+Tab for
  // itself.
  general->recorder()->setFocus(Qt::TabFocusReason);
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    SettingsTab expected;
  };
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  // The steps form a chain, each starting on the tab where the one before ended. Inserting or
  // moving a row changes what the next Ctrl+Tab or Ctrl+Shift+Tab should reach; the Ctrl+number
  // rows do not depend on it.
  const Case cases[] = {
      {Qt::Key_Tab, ctrl, SettingsTab::quicklinks},
      {Qt::Key_Tab, ctrl, SettingsTab::search},
      {Qt::Key_Backtab, ctrlShift, SettingsTab::quicklinks},
      {Qt::Key_5, ctrl, SettingsTab::about},
      {Qt::Key_Tab, ctrl, SettingsTab::general},  // around the end
      {Qt::Key_Backtab, ctrlShift, SettingsTab::about},
      {Qt::Key_4, ctrl, SettingsTab::insights},
      {Qt::Key_1, ctrl, SettingsTab::general},
  };
  for (const Case& c : cases) {
    // Built before the key is pressed, so that a failure names the tab being left and not the one
    // arrived at.
    const std::string step = std::string(title(window->selected())) + " + key " +
                             QKeySequence(c.modifiers | c.key).toString().toStdString();
    press(c.key, c.modifiers);
    EXPECT_EQ(window->selected(), c.expected) << step;
    EXPECT_EQ(window->windowTitle(), qs(title(c.expected))) << step;
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << step;
    EXPECT_TRUE(focus->isVisible()) << step << ": the keys went to a hidden control";
    if (c.expected == SettingsTab::quicklinks) {
      auto* view = static_cast<QuicklinksSettingsView*>(window->page(c.expected));
      EXPECT_EQ(focus,
                view->field(view->editor().rows().front().id, QuicklinksEditor::Field::alias))
          << step
          << ": the table reloads as it comes on screen, and its first alias takes the keys";
      continue;
    }
    if (c.expected == SettingsTab::about) {
      // The cast gives null for anything but a label, so the check below covers both the kind of
      // widget and its visible sign of focus, the selected link text.
      auto* credit = qobject_cast<QLabel*>(focus);
      EXPECT_TRUE(credit && credit->hasSelectedText())
          << step << ": a credit has the keys but its link does not show it";
    }
    // Insights has nothing to press: the keys wait on its tab button.
    QWidget* where = c.expected == SettingsTab::insights ? window->tabButton(c.expected)
                                                         : window->page(c.expected);
    // isAncestorOf() is false for the widget itself, so the tab button that holds the focus on
    // Insights needs the separate comparison.
    EXPECT_TRUE(where == focus || where->isAncestorOf(focus))
        << step << ": the keys are at " << focus->metaObject()->className() << " "
        << focus->accessibleName().toStdString();
  }
  EXPECT_EQ(QApplication::focusWidget(), general->recorder()) << "the first control of General";
  EXPECT_EQ(hotkey.registeredKeys(), "Alt+Space") << "coming back by keys records nothing";
}

TEST_F(SettingsUiTest, TheRecorderLetsTabPassUnlessItIsRecording) {
  SettingsWindow* window = show(SettingsTab::general);
  auto* general = static_cast<GeneralSettingsView*>(window->page(SettingsTab::general));
  ShortcutRecorder* recorder = general->recorder();
  window->tabButton(SettingsTab::about)->setFocus(Qt::TabFocusReason);
  // Gives up after four presses, so a broken tab order ends in the failed assertion below and not
  // in an endless loop.
  for (int stop = 0; stop < 4 && QApplication::focusWidget() != recorder; ++stop)
    press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), recorder) << "Tab goes from the tabs to the recorder";
  EXPECT_EQ(hotkey.registeredKeys(), "Alt+Space") << "passing through records nothing";
  press(Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), recorder) << "Tab leaves";
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), recorder) << "Shift+Tab comes back";

  press(Qt::Key_Space);
  EXPECT_EQ(hotkey.registeredKeys(), "") << "Space starts a recording";
  press(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), recorder) << "a recording takes Shift+Tab as its keys";
  // Shift alone does not count as a modifier here, so the combination is turned down with a
  // reason, and the focus stays on the recorder.
  EXPECT_NE(shownLabel(window, "Shift+Tab" + std::string(Texts::kShortcutNeedsModifierSuffix)),
            nullptr);
  press(Qt::Key_Space);
  // Outside a recording these keys switch tabs, as the test above shows. During one the recorder
  // must get them first, so they are stored and General stays selected.
  press(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(defaults.stringValue("togglePalette"), "Ctrl+Tab");
  EXPECT_EQ(window->selected(), SettingsTab::general) << "recorded, not switching tabs";
  press(Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), recorder) << "once recorded, Tab leaves again";
}

}  // namespace
}  // namespace orvik
