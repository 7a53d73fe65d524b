/*
 * Checks when the palette adds rows that send the typed text to a web search, where they stand
 * among the ranked rows, and what title and address they carry. Most tests run a whole AppModel,
 * built by the fixture on fake services: they set a query and compare the ids of the resulting
 * rows. Settings tests write to the MemoryDefaults given to both the model and its FallbackRows,
 * then query again. The last test goes without the model and builds PaletteItem rows straight from
 * FallbackSearch values.
 */
#include "palette/FallbackRows.h"

#include <gtest/gtest.h>

#include <memory>

#include "palette/AppModel.h"
#include "support/FakeAppearance.h"
#include "support/FakeClock.h"
#include "support/FakeScreens.h"
#include "support/MemoryDefaults.h"

namespace orvik {
namespace {

using testing::FakeAppearance;
using testing::FakeClock;
using testing::FakeScreens;
using testing::MemoryDefaults;

// Path and id both come from the name, so applications in one list need different names to get
// different ids.
AppEntry app(const std::string& name) {
  return {"/apps/" + name + ".desktop", name, name + ".desktop", FuzzyText::fold(name)};
}

// The final true is the mark for a fallback. With {query} in its address as well, this is the one
// quicklink of the three that becomes a fallback row.
const Quicklink kWikipedia{"w", "Wikipedia", "https://en.wikipedia.org/w/index.php?search={query}",
                           true};
// Marked, but with nowhere to put the text: never offered.
const Quicklink kDocs{"docs", "Docs", "https://docs.example.org", true};
// Takes a text but is not marked, so it appears as a match for its alias and not among the
// fallbacks.
const Quicklink kGitHubSearch{"gh", "GitHub search", "https://github.com/search?q={query}"};

// The palette with its fallbacks, as the launcher registers them.
class FallbackRowsTest : public ::testing::Test {
 protected:
  FallbackRowsTest() {
    model = std::make_unique<AppModel>(
        AppModel::Services{clock, defaults, screens, appearance},
        [](std::string_view text,
           const std::optional<CurrencyRates>&) -> std::optional<Calculation> {
          // A single text calculates, which leaves the other queries in these tests without a
          // calculation row.
          if (text == "2+2") return Calculation{"4", "4"};
          return std::nullopt;
        },
        buildSpecialFolderTable("/home/tester", "/home/tester/.local/share", ""));
    model->setFallbacks(std::make_unique<FallbackRows>(defaults));
    model->setApps({app("Safari"), app("Visual Studio Code")});
    model->setQuicklinks({kGitHubSearch, kWikipedia, kDocs});
  }

  std::vector<std::string> ids(const std::string& text) {
    // Going through the empty text makes the next call a change of text even when a test repeats a
    // query, as the settings test does with zzqx after each new setting.
    model->setQuery("");
    model->setQuery(text);
    std::vector<std::string> out;
    for (const auto& row : model->results())
      out.push_back(row.id());
    return out;
  }

  std::vector<std::string> fallbackIds(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& id : ids(text)) {
      if (id.starts_with("fallback:")) out.push_back(id);
    }
    return out;
  }

  FakeClock clock;
  MemoryDefaults defaults;
  FakeScreens screens;
  FakeAppearance appearance;
  // Declared last so that it is destroyed first, before the fakes handed to it in the constructor.
  std::unique_ptr<AppModel> model;
};

// In the order they are offered: the web search, then the marked quicklink, whose id joins its
// alias and address with a bar.
const std::vector<std::string> kAllFallbacks = {
    "fallback:web", "fallback:w|https://en.wikipedia.org/w/index.php?search={query}"};

TEST_F(FallbackRowsTest, OfferedOnlyWhenNothingUsefulMatches) {
  struct Case {
    const char* text;
    bool offered;
    const char* why;
  };
  const Case cases[] = {
      {"zzqx", true, "nothing matches"},
      {"  zzqx ", true, "nothing matches, spaces around"},
      {"oe", true, "only scattered late letters in Home, Documents, Movies"},
      {"saf", false, "an application's name starts so"},
      {"vsc", false, "word starts of an application's name"},
      {"code", false, "a later word of an application's name"},
      {"home", false, "a folder's name"},
      {"2+2", false, "a calculation is the answer"},
      {"gh", false, "a quicklink's alias"},
      {"gh rust borrow", false, "a quicklink's alias with text"},
      {"w", false, "an alias of a fallback quicklink is a match itself"},
  };
  for (const auto& c : cases) {
    auto all = ids(c.text);
    auto fallbacks = fallbackIds(c.text);
    EXPECT_EQ(fallbacks, c.offered ? kAllFallbacks : std::vector<std::string>{})
        << c.text << ": " << c.why;
    if (c.offered) {
      // After every ranked row, which stay: a poor match may still be the one wanted.
      EXPECT_TRUE(std::equal(fallbacks.rbegin(), fallbacks.rend(), all.rbegin())) << c.text;
      EXPECT_FALSE(model->showsEmptyState()) << c.text;
    }
  }
  EXPECT_GT(ids("oe").size(), kAllFallbacks.size()) << "the weak matches are still listed";
}

TEST_F(FallbackRowsTest, APinMakesAMatchUsefulAndTheLaunchHistoryDoesNot) {
  Ranker ranker;
  // Home is the row to try both history and pin on, because it matches "oe" just by the separate
  // letters in h-o-m-e.
  ranker.usage["folder:home"] = {40, clock.now()};
  model->setRanker(ranker);
  EXPECT_EQ(fallbackIds("oe"), kAllFallbacks) << "often used is not well matched";

  QueryPicks picks;
  // Picks are keyed by the query text first and the row id second. The launch history set above
  // stays in place, so the pin alone accounts for the change.
  picks.picks["oe"]["folder:home"] = 1;
  model->setPicks(picks);
  EXPECT_EQ(fallbackIds("oe"), std::vector<std::string>{}) << "the user chose Home for this text";
  EXPECT_EQ(fallbackIds("zzqx"), kAllFallbacks) << "a pin counts for its own text only";
}

TEST_F(FallbackRowsTest, SettingsTurnThemOffOrChangeTheEngine) {
  defaults.setBool(FallbackRows::kEnabledKey, false);
  EXPECT_EQ(ids("zzqx"), std::vector<std::string>{});
  EXPECT_TRUE(model->showsEmptyState());

  defaults.setBool(FallbackRows::kEnabledKey, true);
  // Calls ids for its effect on the model, which then holds the rows for the current settings. The
  // two bracketed texts tell a row without a subtitle from a missing row.
  auto webSubtitle = [&] {
    ids("zzqx");
    for (const auto& row : model->results()) {
      if (row.id() == "fallback:web") return row.subtitle().value_or("(none)");
    }
    return std::string("(not offered)");
  };
  EXPECT_EQ(webSubtitle(), "https://duckduckgo.com/?q=zzqx");
  defaults.setString(FallbackRows::kSearchURLKey, "search.example.org/find?text={query}&safe=1");
  EXPECT_EQ(webSubtitle(), "https://search.example.org/find?text=zzqx&safe=1");
  defaults.setString(FallbackRows::kSearchURLKey, "");
  EXPECT_EQ(webSubtitle(), "https://duckduckgo.com/?q=zzqx") << "empty is the default";
  // Without {query} the web row is dropped rather than replaced by the default engine; the
  // Wikipedia row does not depend on this setting and stays.
  defaults.setString(FallbackRows::kSearchURLKey, "https://search.example.org/");
  EXPECT_EQ(webSubtitle(), "(not offered)") << "an engine that cannot take the text";
  EXPECT_EQ(fallbackIds("zzqx"), std::vector<std::string>{kAllFallbacks[1]});
}

TEST_F(FallbackRowsTest, ThePoorestMatchesMakeRoomWithinTheRowLimit) {
  std::vector<AppEntry> many;
  // Each name has its x and b apart and inside the word, so "xb" matches all sixty, but too weakly
  // to hold back the fallbacks.
  for (int i = 0; i < 60; ++i)
    many.push_back(app("Qaxpzb" + std::to_string(i)));
  model->setApps(many);
  auto all = ids("xb");
  ASSERT_EQ(all.size(), AppModel::kMaxRows);
  EXPECT_EQ(std::vector<std::string>(all.end() - 2, all.end()), kAllFallbacks);
}

TEST_F(FallbackRowsTest, TheTextGoesIntoTheAddressAsData) {
  struct Case {
    std::string text;
    std::string url;
  };
  // A bare & would begin another parameter and a bare # would end the query, so both are
  // percent-encoded; % becomes %25, or it would read as the start of an escape. Other characters
  // go byte by byte: é is C3 A9 in UTF-8, hence %C3%A9. The slash stays as it is.
  const Case cases[] = {
      {"rust borrow checker", "https://duckduckgo.com/?q=rust%20borrow%20checker"},
      {"a&b=c+d?", "https://duckduckgo.com/?q=a%26b%3Dc%2Bd%3F"},
      {"c# #anchor", "https://duckduckgo.com/?q=c%23%20%23anchor"},
      {"café 日本", "https://duckduckgo.com/?q=caf%C3%A9%20%E6%97%A5%E6%9C%AC"},
      {"50% off/now", "https://duckduckgo.com/?q=50%25%20off/now"},
  };
  for (const auto& c : cases) {
    const FallbackSearch search{std::nullopt, std::string(FallbackRows::kDefaultSearchURL), c.text};
    EXPECT_EQ(fallbackURL(search), c.url) << c.text;
    const PaletteItem row{search};
    EXPECT_EQ(row.title(), "Search the web for \u201c" + c.text + "\u201d");
    EXPECT_EQ(row.subtitle(), c.url);
    EXPECT_EQ(row.id(), "fallback:web") << "one id whatever the text, for the counters";
  }
  // With a quicklink present, the title and address come from the link and no engine address is
  // needed.
  const PaletteItem wiki{FallbackSearch{kWikipedia, {}, "a b"}};
  EXPECT_EQ(wiki.title(), "Search Wikipedia for \u201ca b\u201d");
  EXPECT_EQ(wiki.subtitle(), "https://en.wikipedia.org/w/index.php?search=a%20b");
  EXPECT_EQ(wiki.kind(), PaletteItem::Kind::fallback);
  const PaletteItem unnamed{FallbackSearch{Quicklink{"ddg", "", kWikipedia.url, true}, {}, "x"}};
  EXPECT_EQ(unnamed.title(), "Search ddg for \u201cx\u201d") << "a link without a name";
}

}  // namespace
}  // namespace orvik
