/*
 * Tests the editor behind the quicklinks table, which keeps rows in memory and writes the complete
 * ones to quicklinks.json. An edit does not write at once: it schedules a save half a second later
 * on the queue, and another edit starts that wait again. The tests move a ManualQueue by hand to
 * stand just before or exactly at that moment. After load() many of them advance the queue by a
 * second, so that a save left over from loading cannot be mistaken for one caused by the edit
 * under test.
 */
#include "settings/QuicklinksEditor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../stores/StoreFixture.h"
#include "stores/Quicklinks.h"
#include "support/ManualQueue.h"
#include "support/RecordingDesktop.h"

namespace orvik::testing {
namespace {

using namespace std::chrono_literals;
using Field = QuicklinksEditor::Field;

// Holds the editor by pointer so that a test can destroy it midway and look at what it leaves on
// disk. It is declared last because it is built from the store, the queue and the workspace, and
// has to go before them.
class QuicklinksEditorTest : public StoreTest {
 protected:
  void writeLinks(const std::vector<Quicklink>& links) { store.writeStore(links, kQuicklinksFile); }
  // Returns the raw text, for tests where the exact bytes count. fileLinks() parses the same file
  // for those that care about the content alone.
  std::string fileText() const { return TempDir::read(file("quicklinks.json")); }
  // Gives an empty list when the store has no value to return, so an empty result alone does not
  // prove that the file holds an empty list.
  std::vector<Quicklink> fileLinks() {
    return store.readStore<std::vector<Quicklink>>(kQuicklinksFile)
        .value_or(std::vector<Quicklink>{});
  }

  ManualQueue queue;
  Effects effects;
  RecordingWorkspace workspace{queue, effects};
  std::unique_ptr<QuicklinksEditor> editor =
      std::make_unique<QuicklinksEditor>(store, queue, workspace);
};

TEST_F(QuicklinksEditorTest, ABurstOfTypingIsWrittenOnceAfterTheLastKeystroke) {
  writeLinks({{"gh", "GitHub", "https://github.com"}});
  editor->load();
  queue.advance(1s);
  const std::string before = fileText();

  editor->add();
  auto row = editor->rows().back().id;
  editor->setText(row, Field::url, "https://en.wikipedia.org/wiki/{query}");
  std::string alias;
  // Each letter is followed by 300 ms, less than the save delay. The four add up to 1200 ms, so a
  // timer that did not restart with each edit would have written by the second letter.
  for (char c : std::string("wiki")) {
    alias += c;
    editor->setText(row, Field::alias, alias);
    queue.advance(300ms);
    EXPECT_EQ(fileText(), before) << "written while still typing, after \"" << alias << "\"";
  }
  // The last letter is already 300 ms old, so 199 more make 499 and the next single millisecond
  // completes the 500.
  queue.advance(199ms);
  EXPECT_EQ(fileText(), before);
  queue.advance(1ms);
  EXPECT_EQ(fileLinks(),
            (std::vector<Quicklink>{{"gh", "GitHub", "https://github.com"},
                                    {"wiki", "", "https://en.wikipedia.org/wiki/{query}"}}));
  // The editor's own record of what is on disk has to follow the write, as later edits are judged
  // against it.
  EXPECT_EQ(editor->saved(), fileLinks());
}

TEST_F(QuicklinksEditorTest, TheFallbackMarkIsSavedLikeTheFieldsAndKeptWhereItMeansNothing) {
  writeLinks({{"gh", "GitHub", "https://github.com"},
              {"w", "Wikipedia", "https://en.wikipedia.org/wiki/{query}"}});
  editor->load();
  queue.advance(1s);
  const auto plain = editor->rows()[0].id;
  const auto search = editor->rows()[1].id;
  // The first link has no {query} in its URL, so there is no place for the typed text to go; the
  // second has one.
  EXPECT_FALSE(QuicklinksEditor::canBeFallback(editor->rows()[0].link));
  EXPECT_TRUE(QuicklinksEditor::canBeFallback(editor->rows()[1].link));

  editor->setFallback(search, true);
  EXPECT_TRUE(editor->fallback(search));
  queue.advance(QuicklinksEditor::kSaveDelay);
  EXPECT_TRUE(fileLinks()[1].fallback);
  EXPECT_NE(fileText().find("\"fallback\": true"), std::string::npos) << fileText();

  // Losing the slot leaves the mark in the file, where it waits for the slot to come back.
  editor->setText(search, Field::url, "https://en.wikipedia.org");
  queue.advance(QuicklinksEditor::kSaveDelay);
  EXPECT_FALSE(QuicklinksEditor::canBeFallback(editor->rows()[1].link));
  EXPECT_TRUE(fileLinks()[1].fallback);

  editor->setFallback(search, false);
  // This row was never marked. Clearing it as well shows that an unset mark adds no "fallback" key
  // to either link.
  editor->setFallback(plain, false);
  queue.advance(QuicklinksEditor::kSaveDelay);
  EXPECT_EQ(fileText().find("fallback"), std::string::npos) << fileText();
  EXPECT_FALSE(editor->fallback(12345)) << "a row that is gone";
}

TEST_F(QuicklinksEditorTest, RowsWithoutAnAliasOrURLAreNotWritten) {
  writeLinks({{"gh", "GitHub", "https://github.com"}});
  editor->load();
  queue.advance(1s);
  // The time stamp reveals even a rewrite with identical content, which comparing the text would
  // miss.
  auto stamp = std::filesystem::last_write_time(file("quicklinks.json"));

  editor->add();
  auto added = editor->rows().back().id;
  editor->setText(added, Field::name, "Only a name");
  queue.advance(1s);
  EXPECT_EQ(std::filesystem::last_write_time(file("quicklinks.json")), stamp)
      << "an incomplete row changed nothing worth writing";
  EXPECT_EQ(editor->rows().size(), 2u) << "the row stays in the table";

  // Clearing the URL of a stored link drops it from the file, not from the table.
  editor->setText(editor->rows().front().id, Field::url, "");
  queue.advance(500ms);
  EXPECT_TRUE(fileLinks().empty());
  EXPECT_EQ(editor->rows().size(), 2u);
}

TEST_F(QuicklinksEditorTest, IncompleteStoredRowsAreDroppedHalfASecondAfterLoading) {
  writeLinks({{"gh", "", "https://github.com"}, {"", "Orphan", "https://example.com"}});
  editor->load();
  EXPECT_EQ(editor->rows().size(), 2u);
  // The cleanup goes through the same delayed save as typing: at 499 ms both stored rows are still
  // in the file, at 500 ms the one without an alias is gone.
  queue.advance(499ms);
  EXPECT_EQ(fileLinks().size(), 2u);
  queue.advance(1ms);
  EXPECT_EQ(fileLinks(), (std::vector<Quicklink>{{"gh", "", "https://github.com"}}));
}

TEST_F(QuicklinksEditorTest, AnUnreadableFileIsExplainedAndLeftByteForByte) {
  // Broken in two ways: the array is never closed and the url is a number.
  const std::string broken = "[{\"alias\": \"gh\", \"url\": 42}\n";
  write("quicklinks.json", broken);
  std::vector<QuicklinksEditor::Change> changes;
  editor->setOnChange([&](QuicklinksEditor::Change change) { changes.push_back(change); });
  editor->load();
  EXPECT_TRUE(editor->unreadable());
  EXPECT_FALSE(editor->loaded());
  EXPECT_THAT(changes, ::testing::ElementsAre(QuicklinksEditor::Change::readability));

  // The table still takes edits, and this row would be complete enough to save. Neither the delay
  // running out nor the destructor may write it, since that would replace a file the user could
  // still repair.
  editor->add();
  editor->setText(editor->rows().back().id, Field::alias, "x");
  editor->setText(editor->rows().back().id, Field::url, "https://example.com");
  queue.advance(5s);
  editor.reset();
  EXPECT_EQ(fileText(), broken);
  // Unlike damaged counters, which are renamed, this file keeps its name and gets no copy beside
  // it.
  EXPECT_EQ(folderContents(), std::vector<std::string>{"quicklinks.json"});
}

TEST_F(QuicklinksEditorTest, TryAgainAfterARepairShowsTheTable) {
  write("quicklinks.json", "not json");
  editor->load();
  ASSERT_TRUE(editor->unreadable());
  writeLinks({{"mdn", "MDN", "https://developer.mozilla.org"}});
  // Loading again is all that a retry does: it reads the repaired file, clears the unreadable
  // state and fills the rows.
  editor->load();
  EXPECT_FALSE(editor->unreadable());
  EXPECT_TRUE(editor->loaded());
  ASSERT_EQ(editor->rows().size(), 1u);
  EXPECT_EQ(editor->rows().front().link.alias, "mdn");

  // Broken again later: the rows stay, and nothing is written over the file.
  write("quicklinks.json", "still not json");
  editor->load();
  EXPECT_TRUE(editor->unreadable());
  EXPECT_EQ(editor->rows().size(), 1u);
  queue.advance(1s);
  EXPECT_EQ(fileText(), "still not json");
}

TEST_F(QuicklinksEditorTest, AMissingFileStartsWithTheExamples) {
  editor->load();
  EXPECT_EQ(QuicklinksEditor::savable(editor->rows()), exampleQuicklinks());
  // The queue is not advanced, so the examples have to be in the file as soon as load() returns,
  // without the usual delay.
  EXPECT_EQ(fileLinks(), exampleQuicklinks());
}

TEST_F(QuicklinksEditorTest, ClosingTheTabWritesAPendingEdit) {
  writeLinks({{"gh", "GitHub", "https://github.com"}});
  editor->load();
  queue.advance(1s);
  editor->setText(editor->rows().front().id, Field::alias, "g");
  // Destroying the editor must not lose the edit that is still waiting. It is written at once and
  // the waiting task is taken off the queue, as the count below shows.
  editor.reset();
  EXPECT_EQ(fileLinks(), (std::vector<Quicklink>{{"g", "GitHub", "https://github.com"}}));
  EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST_F(QuicklinksEditorTest, SelectionFollowsFocusAndRemoveTakesTheSelectedRow) {
  writeLinks({{"a", "A", "https://a.example"},
              {"b", "B", "https://b.example"},
              {"c", "C", "https://c.example"}});
  editor->load();
  // A copy of the rows, so the ids and links stay at hand for comparison after the table has
  // changed.
  auto ids = editor->rows();
  EXPECT_EQ(editor->selection(), std::nullopt);
  editor->remove();
  EXPECT_EQ(editor->rows().size(), 3u) << "remove without a selection does nothing";

  editor->setFocused(ids[2].id);
  EXPECT_EQ(editor->selection(), ids[2].id);
  editor->setFocused(std::nullopt);
  EXPECT_EQ(editor->selection(), ids[2].id) << "focus leaving keeps the selection";

  editor->setSelection(ids[1].id);
  editor->remove();
  // The selection is cleared, not moved to a neighbour, so a second remove() in a row would do
  // nothing.
  EXPECT_EQ(editor->selection(), std::nullopt);
  EXPECT_EQ(editor->rows(), (std::vector<QuicklinksEditor::Row>{ids[0], ids[2]}));
  // Edits to a row that is gone read empty and change nothing.
  editor->setText(ids[1].id, Field::alias, "zombie");
  EXPECT_EQ(editor->text(ids[1].id, Field::alias), "");
  queue.advance(500ms);
  EXPECT_EQ(fileLinks(), (std::vector<Quicklink>{ids[0].link, ids[2].link}));
}

TEST_F(QuicklinksEditorTest, AddSelectsAndFocusesTheNewRow) {
  editor->load();
  editor->add();
  auto id = editor->rows().back().id;
  EXPECT_EQ(editor->selection(), id);
  EXPECT_EQ(editor->focused(), id);
  // The new row is empty and therefore not savable until it has an alias and a URL.
  EXPECT_EQ(editor->rows().back().link, Quicklink{});
  // Each load makes new rows.
  editor->load();
  // Ids belong to one load. An id kept from before it must not match a new row, or a late edit
  // could land in the wrong link.
  EXPECT_NE(editor->rows().front().id, id);
}

TEST_F(QuicklinksEditorTest, ShowInFileManagerRevealsTheFile) {
  // Neither load() nor a write comes first, so revealing works from the path alone.
  editor->revealFile();
  EXPECT_THAT(effects.list, ::testing::ElementsAre("reveal " + file("quicklinks.json").string()));
}

}  // namespace
}  // namespace orvik::testing
