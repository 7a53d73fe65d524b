/*
 * Drives provider search from typed text to an activated row, with scripted providers in place of
 * real ones. setQuery sends a search to each provider the catalog allows; these collect in
 * h.providers.searches, and the test answers them by index in an order of its choosing. Rows from
 * the answers go below the ranked rows, and the model and the performer then treat them as part of
 * one list. A search exists only after its query was set, so a test must type a text before it
 * answers for it.
 */
#include <gtest/gtest.h>

#include "palette/ModelHarness.h"
#include "palette/ProviderSwitches.h"

namespace orvik {
namespace {

using namespace std::chrono_literals;
using testing::gnomeProvider;
using testing::installedApp;
using testing::ModelHarness;
using testing::resultsTitled;

// The apps that name GNOME's providers.
const std::vector<AppEntry> kProviderApps = {
    installedApp("Files", "org.example.files.desktop"),
    installedApp("Calculator", "org.example.calculator.desktop"),
    installedApp("Characters", "org.example.characters.desktop")};

// Two apps whose names hold "ca", and three providers, shown Calculator, Characters, Files.
class ProviderSearchTest : public ::testing::Test {
 protected:
  ProviderSearchTest() {
    // The apps that name the providers are not among these. They are handed to the catalog only,
    // so "Calculator" cannot turn up as a ranked app for "ca".
    h.installed = {installedApp("Calendar", "org.example.Calendar.desktop"),
                   installedApp("Camera", "org.example.Camera.desktop")};
    h.startModel();
    h.queue.advance(100ms);
    // Deliberately not in the order shown: the catalog has to sort them into Calculator,
    // Characters, Files.
    h.root->providerCatalog().setFound(
        {gnomeProvider("files", "Files"), gnomeProvider("calculator", "Calculator"),
         gnomeProvider("characters", "Characters")},
        kProviderApps);
  }

  // The titles of the providers' rows shown, after the ranked rows.
  std::vector<std::string> titles() const {
    // Also checks, on each call, that no provider row has slipped in among the ranked ones. Those
    // checks report a failure without stopping the test.
    std::vector<std::string> out;
    const auto& rows = h.model->results();
    for (std::size_t i = h.model->rankedRowCount(); i < rows.size(); ++i)
      out.push_back(rows[i].title());
    for (std::size_t i = 0; i < h.model->rankedRowCount(); ++i)
      EXPECT_NE(rows[i].kind(), PaletteItem::Kind::provider) << i;
    return out;
  }
  // The search asked of `id` for `text`.
  std::size_t searchOf(const std::string& id, const std::string& text) const {
    // Looks by provider and text together, because searches for earlier texts stay in the list.
    for (std::size_t i = 0; i < h.providers.searches.size(); ++i) {
      const auto& search = h.providers.searches[i];
      if (search.provider.id == id && search.text == text) return i;
    }
    ADD_FAILURE() << "no search of " << id << " for " << text;
    // Lets the caller carry on after the failure is reported; the index is not the one that was
    // looked for.
    return 0;
  }

  ModelHarness h;
};

TEST_F(ProviderSearchTest, GroupsFollowTheRankedRowsInTheirOrderWhateverOrderTheyArriveIn) {
  h.model->setQuery("ca");
  // The providers are asked in the catalog's order, although the answers below arrive with Files
  // first.
  EXPECT_EQ(h.providers.askedFor("ca"),
            (std::vector<std::string>{"calculator", "characters", "files"}));
  EXPECT_EQ(h.providers.searches.front().limit, kDefaultSearchProviderRows);
  // None has answered yet: each may still have to start.
  EXPECT_EQ(h.providers.searches.front().timeLimit, ProviderSearch::kStartTimeLimit);
  EXPECT_TRUE(titles().empty());
  EXPECT_FALSE(h.search->settled());

  // Five results come in and three are shown, since a group is cut to the row limit even when the
  // provider sends more.
  h.providers.answer(searchOf("files", "ca"), resultsTitled("file", 5));
  h.providers.answer(searchOf("calculator", "ca"), resultsTitled("sum", 1));
  // An empty answer adds no row but still counts as one: it is the last awaited, and the search is
  // settled after it.
  h.providers.answer(searchOf("characters", "ca"), ProviderAnswer{});

  EXPECT_EQ(titles(), (std::vector<std::string>{"sum 1", "file 1", "file 2", "file 3"}));
  EXPECT_EQ(h.model->rankedRowCount(), 3u);  // the apps and the Applications folder
  EXPECT_EQ(h.model->selection(), 0);
  EXPECT_TRUE(h.search->settled());

  // Those that answered are running now: the short limit is theirs.
  h.model->setQuery("cal");
  // Searches for "ca" are still in the list and were sent with the longer limit, so they are
  // passed over. Characters gets the short limit as well, having answered with nothing.
  for (const auto& search : h.providers.searches) {
    if (search.text != "cal") continue;
    EXPECT_EQ(search.timeLimit, ProviderSearch::kTimeLimit) << search.provider.id;
  }
}

TEST_F(ProviderSearchTest, AGroupArrivingLateNeverMovesTheHighlightedRowOrThoseAboveIt) {
  h.model->setQuery("ca");
  h.providers.answer(searchOf("files", "ca"), resultsTitled("file", 2));
  // Puts the highlight in the Files group, which pins that group and what is above it in place.
  h.model->selectLast();  // "file 2"
  const auto highlighted = h.model->selectedItem();

  // Calculator belongs above Files, but Files holds the highlight: it goes below.
  h.providers.answer(searchOf("calculator", "ca"), resultsTitled("sum", 1));
  EXPECT_EQ(titles(), (std::vector<std::string>{"file 1", "file 2", "sum 1"}));
  EXPECT_EQ(h.model->selectedItem(), highlighted);

  // Characters belongs below Calculator, which is below the highlight: its place is kept.
  h.providers.answer(searchOf("characters", "ca"), resultsTitled("smile", 1));
  EXPECT_EQ(titles(), (std::vector<std::string>{"file 1", "file 2", "sum 1", "smile 1"}));
  EXPECT_EQ(h.model->selectedItem(), highlighted);

  // Return performs what is highlighted.
  h.performer->perform(*h.model->selectedItem());
  ASSERT_EQ(h.providers.activations.size(), 1u);
  // The provider gets back its own result id and the text it was found for, not the palette's row
  // id.
  EXPECT_EQ(h.providers.activations[0].resultId, "file-2");
  EXPECT_EQ(h.providers.activations[0].text, "ca");
}

TEST_F(ProviderSearchTest, AnswersToAnOlderTextAreDroppedAndItsSearchesCancelled) {
  h.model->setQuery("c");
  h.model->setQuery("ca");
  // The first three searches are those for "c", one for each provider; typing "ca" cancels them.
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(*h.providers.searches[i].cancelled);
  // Calls the callback directly, ignoring the cancelled flag, so the answer has to be recognised
  // as outdated when it arrives.
  h.providers.searches[0].answered(resultsTitled("stale", 3));  // a bus that answers anyway
  EXPECT_TRUE(titles().empty());

  // Clearing the text (the palette hid) tells the providers nothing is wanted.
  EXPECT_EQ(h.providers.cancelCount, 0);
  // Replacing a text by another did not raise this count; only clearing the text does.
  h.model->clearQuery();
  EXPECT_EQ(h.providers.cancelCount, 1);
  EXPECT_TRUE(h.search->settled());
}

// Files times out on "ca" and "cam" and sends a malformed answer on "came". Three failures thus
// give two log lines, as the second repeats the cause of the first. It is asked for all three
// texts, so failing does not shut a provider out.
TEST_F(ProviderSearchTest, AFailureShowsNothingIsLoggedOncePerCauseAndIsAskedAgain) {
  for (const std::string text : {"ca", "cam", "came"}) {
    h.model->setQuery(text);
    ProviderAnswer failed;
    failed.failure = text == "came" ? ProviderFailure::malformed : ProviderFailure::timedOut;
    failed.detail = "org.freedesktop.DBus.Error.NoReply";
    h.providers.answer(searchOf("files", text), failed);
    h.providers.answer(searchOf("calculator", text), resultsTitled("sum", 1));
    // One provider's failure does not hold back another's rows.
    EXPECT_EQ(titles().back(), "sum 1") << text;
    // One that has never answered may still be starting: it keeps the longer limit.
    EXPECT_EQ(h.providers.searches[searchOf("files", text)].timeLimit,
              ProviderSearch::kStartTimeLimit);
  }
  std::vector<std::string> logged;
  // Keeps only messages that begin with this provider's name, so other entries cannot disturb the
  // comparison.
  for (const auto& entry : h.log.entries())
    if (entry.message.find("Search provider files") == 0) logged.push_back(entry.message);
  EXPECT_EQ(logged,
            (std::vector<std::string>{"Search provider files did not answer in time: "
                                      "org.freedesktop.DBus.Error.NoReply",
                                      "Search provider files sent an answer of the wrong shape: "
                                      "org.freedesktop.DBus.Error.NoReply"}));
}

TEST_F(ProviderSearchTest, OnlySwitchedOnProvidersAreAskedAndOnlyTextsTheyTake) {
  // Three providers with different conditions: at least three letters, a leading digit, and none
  // at all. The setFound below replaces the fixture's unrestricted ones.
  auto characters = gnomeProvider("characters", "Characters");
  characters.minLetters = 3;
  auto calculator = gnomeProvider("calculator", "Calculator");
  calculator.matchRegex = "^[0-9]";
  auto files = gnomeProvider("files", "Files");
  h.root->providerCatalog().setFound({files, calculator, characters}, kProviderApps);

  struct Case {
    std::string text;
    std::vector<std::string> asked;
  };
  // "cam" is long enough for Characters but does not start with a digit, so Calculator is left
  // out; "12*12" meets both conditions. Blank text reaches nobody, not even Files.
  for (const auto& [text, asked] : std::vector<Case>{
           {"ca", {"files"}},
           {"cam", {"characters", "files"}},
           {"12*12", {"calculator", "characters", "files"}},
           {"  ", {}},
           {"é", {"files"}},  // one letter, two bytes
       }) {
    h.model->setQuery(text);
    EXPECT_EQ(h.providers.askedFor(text), asked) << text;
  }

  // Files is switched off by Orvik and Characters by the desktop. "12345" meets every provider's
  // condition, so only the switches can explain why Calculator alone is asked.
  h.root->providerCatalog().setOrvikAllows(files, false);
  DesktopSearchSwitches switches;
  switches.disabled = {characters.desktopId};
  h.root->providerCatalog().setDesktopSwitches(switches);
  h.model->setQuery("12345");
  EXPECT_EQ(h.providers.askedFor("12345"), (std::vector<std::string>{"calculator"}));

  h.defaults.setBool(kSearchProvidersEnabledKey, false);
  h.root->providerCatalog().notifyChanged();  // as the settings tab does
  h.model->setQuery("123456");
  EXPECT_TRUE(h.providers.askedFor("123456").empty());
  // With nobody to wait for, the search is settled at once.
  EXPECT_TRUE(h.search->settled());
}

TEST_F(ProviderSearchTest, TheRowCapCountsRankedRowsFirst) {
  std::vector<AppEntry> many;
  // Enough matching apps to fill the list almost to its limit.
  for (int i = 0; i < 49; ++i)
    many.push_back(
        installedApp("Cab " + std::to_string(i), "cab" + std::to_string(i) + ".desktop"));
  h.model->setApps(many);
  // Two rows are allowed and three are sent, but after the ranked rows only one place is left. The
  // overall cap cuts the group, and the apps lose nothing to it.
  h.defaults.setDouble(kSearchProviderRowsKey, 2);
  h.root->providerCatalog().notifyChanged();
  h.model->setQuery("cab");
  h.providers.answer(searchOf("files", "cab"), resultsTitled("file", 3));
  ASSERT_EQ(h.model->results().size(), AppModel::kMaxRows);
  EXPECT_EQ(titles().back(), "file 1");
}

TEST_F(ProviderSearchTest, ProviderRowsAreNeitherPinnedNorLearned) {
  h.model->setQuery("ca");
  h.providers.answer(searchOf("files", "ca"), resultsTitled("file", 1));
  h.model->selectLast();
  // Nudging a provider's row must leave no pick behind, because its results belong to one answer
  // and may not come back.
  h.performer->nudgeSelection(-1);
  EXPECT_TRUE(h.model->picks().picks.empty());

  // The activation fails from here on. It still counts in the insights, while the ranker learns
  // nothing and the log gives the provider's shown name with the error.
  h.providers.activationConfirmed = false;
  h.performer->perform(*h.model->selectedItem());
  EXPECT_TRUE(h.model->ranker().usage.empty());
  // The counters keep which provider was used, never the provider's own result IDs.
  EXPECT_EQ(h.model->insights().activations.count("provider:files"), 1u);
  EXPECT_EQ(h.log.messages().back(), "Files did not open its result: org.example.Error: refused");
}

}  // namespace
}  // namespace orvik
