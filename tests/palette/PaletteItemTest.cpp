/*
 * Checks what a PaletteItem derives from the payload it wraps: its kind, id, title, subtitle,
 * equality, hash and the key its use is learnt under. Small builders make the payloads, and each
 * test wraps them directly, with no model or desktop running. Two notions of sameness are kept
 * apart: the id is text that different rows may share, while equality looks at the whole payload.
 * Ids, raw kind names and rank keys are spelt out in full, so a change of spelling fails here.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "palette/PaletteItem.h"
#include "stores/FolderTables.h"

namespace orvik {
namespace {

// The table is built once, on the first call, from fixed paths, so the folders do not depend on
// the account running the tests.
LocatedFolder folder(SpecialFolder which) {
  static const SpecialFolderTable table =
      buildSpecialFolderTable("/home/sam", "/home/sam/.local/share", "");
  return locatedFolder(table, which);
}

// The third field is what the id and the rank key are made of; the path appears in neither. The
// folded name is the text used for matching.
AppEntry safari() {
  return {"/usr/share/applications/safari.desktop", "Safari", "com.example.Safari",
          FuzzyText::fold("Safari")};
}

// The template always has its {query} slot; the argument is what the user typed for it and may be
// empty.
QuicklinkHit search(std::string query) {
  return {{"gh", "GitHub search", "https://github.com/search?q={query}"}, std::move(query)};
}

// One row of the table below: an item and the texts expected of it. A subtitle of nullopt means
// there is none, which is not the same as an empty one.
struct Texts {
  PaletteItem item;
  std::string id;
  std::string title;
  std::optional<std::string> subtitle;
};

TEST(PaletteItem, IdTitleAndSubtitleOfEachKind) {
  const Texts cases[] = {
      {{safari()}, "app:com.example.Safari", "Safari", std::nullopt},
      {{folder(SpecialFolder::downloads)},
       "folder:downloads",
       folder(SpecialFolder::downloads).localizedName,
       folder(SpecialFolder::downloads).displayPath},
      {{folder(SpecialFolder::trash)},
       "folder:trash",
       folder(SpecialFolder::trash).localizedName,
       folder(SpecialFolder::trash).displayPath},
      // An empty query shows the raw template, slot and all.
      {{search("")},
       "link:gh|https://github.com/search?q={query}",
       "GitHub search",
       "https://github.com/search?q={query}"},
      // The typed text is not part of the id, and stands encoded in the subtitle.
      {{search("a b&c")},
       "link:gh|https://github.com/search?q={query}",
       "GitHub search",
       "https://github.com/search?q=a%20b%26c"},
      {{QuicklinkHit{{"d", "Docs", "docs.example.org/start"}, ""}},
       "link:d|docs.example.org/start",
       "Docs",
       "https://docs.example.org/start"},
      // A template that makes no URL gives no subtitle; the row itself stays.
      {{QuicklinkHit{{"x", "Broken", "not a url"}, ""}},
       "link:x|not a url",
       "Broken",
       std::nullopt},
      {{WindowAction::center}, "cmd:center", "Center Window", "Window"},
      {{WindowAction::almostMaximize}, "cmd:almostMaximize", "Almost Maximize Window", "Window"},
      // The title names the appearance switched to, never the current one.
      {{Appearance::Target::dark}, "appearance", "Switch to Dark Mode", "System"},
      {{Appearance::Target::light}, "appearance", "Switch to Light Mode", "System"},
      {{Calculation{"2 + 2 = 4", "4"}}, "calc", "2 + 2 = 4", std::nullopt},
      // A session command keeps its id whatever its row shows while it waits.
      {{SessionCommand{SessionAction::lock, SessionCommand::Stage::ready, ""}},
       "session:lock",
       "Lock Screen",
       "Session"},
      {{SessionCommand{SessionAction::logOut, SessionCommand::Stage::confirming, ""}},
       "session:logOut",
       "Press Return again to log out",
       "Any other key cancels"},
      {{SessionCommand{SessionAction::hibernate, SessionCommand::Stage::refused, "Access denied"}},
       "session:hibernate",
       "Hibernate",
       "Refused: Access denied"},
  };
  for (const auto& c : cases) {
    // Names the failing row by its id, since the checks below are shared by the whole table.
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.item.id(), c.id);
    EXPECT_EQ(c.item.title(), c.title);
    EXPECT_EQ(c.item.subtitle(), c.subtitle);
    // The prefix may also be the entire id: "appearance" and "calc" have nothing after it, and
    // starts_with holds for equal strings too.
    EXPECT_TRUE(c.id.starts_with(idPrefix(c.item.kind())));
  }
}

TEST(PaletteItem, EqualityComparesWholePayloads) {
  // Same id, different rows: selection tracking tells them apart, the stores do not.
  const PaletteItem maps{search("maps")};
  // The two differ only in the typed text, which the id leaves out and equality takes in.
  const PaletteItem news{search("news")};
  EXPECT_EQ(maps.id(), news.id());
  EXPECT_NE(maps, news);
  EXPECT_EQ(maps, PaletteItem{search("maps")});

  auto renamed = safari();
  // Only the match text changes; path, name and ID stay. The rows are still unequal, so equality
  // cannot be cut down to the visible fields.
  renamed.match = FuzzyText::fold("Safari Technology Preview");
  EXPECT_NE(PaletteItem{safari()}, PaletteItem{renamed});

  // Three calculations under the one id "calc". The second differs from the first in its displayed
  // text alone, the third in its result alone ("2.0" for "2"), so each field is shown to count.
  const PaletteItem sum{Calculation{"1 + 1 = 2", "2"}};
  const PaletteItem difference{Calculation{"3 - 1 = 2", "2"}};
  const PaletteItem sumWithFraction{Calculation{"1 + 1 = 2", "2.0"}};
  EXPECT_EQ(sum.id(), difference.id());
  EXPECT_NE(sum, difference);
  EXPECT_NE(sum, sumWithFraction);
  EXPECT_NE(PaletteItem{Appearance::Target::dark}, PaletteItem{Appearance::Target::light});
}

// Equal items must hash alike or an unordered_set would keep both. The reverse is not required, so
// no test asks unequal items to hash differently.
TEST(PaletteItem, HashAgreesWithEquality) {
  std::hash<PaletteItem> hash;
  EXPECT_EQ(hash(PaletteItem{search("maps")}), hash(PaletteItem{search("maps")}));
  std::unordered_set<PaletteItem> rows{
      {safari()},
      {folder(SpecialFolder::home)},
      {search("")},
      {search("maps")},
      {WindowAction::center},
      {Appearance::Target::dark},
      {Calculation{"", ""}},
      {folder(SpecialFolder::home)},
  };
  // Eight rows go in and the home folder is there twice, which leaves seven. The two searches
  // share an id but are unequal, so both stay.
  EXPECT_EQ(rows.size(), 7u);
}

// Goes through kAllKinds and back again, so a kind whose raw value cannot be read back fails.
// Comparing the whole vector also fixes the order of kAllKinds.
TEST(PaletteItem, KindsHaveExactRawValues) {
  std::vector<std::string> raw;
  for (auto kind : kAllKinds) {
    raw.emplace_back(rawValue(kind));
    EXPECT_EQ(kindFromRawValue(rawValue(kind)), kind);
  }
  EXPECT_EQ(raw,
            (std::vector<std::string>{"app", "folder", "quicklink", "command", "appearance",
                                      "calculation", "provider", "window", "session", "fallback"}));
  // Reading is exact: case counts, and prefixes used in ids are not kind names. "cmd" begins a
  // command's id, for example, while its kind is written "command".
  for (const char* notAKind : {"App", "link:", "link", "cmd", "calc", "", "apps"}) {
    EXPECT_EQ(kindFromRawValue(notAKind), std::nullopt) << notAKind;
  }
  // The hash is taken from the raw text, not from the enumerator's number, so reordering the enum
  // does not change it.
  EXPECT_EQ(std::hash<PaletteItem::Kind>{}(PaletteItem::Kind::folder),
            std::hash<std::string_view>{}("folder"));
}

// Both hits carry a handle ("42" and "7") that shows up in none of the three texts.
TEST(PaletteItem, AWindowIsNamedByItsTitleAndItsApplication) {
  struct Case {
    WindowHit hit;
    std::string id;
    std::string title;
    std::string subtitle;
  };
  // All six fields are filled here, in contrast to the second case, where the empty title falls
  // back to "XLogo" and the empty workspace vanishes together with its separator.
  const OpenWindow terminal{"42", "~/src: vim", "XTerm", "xterm", 7, "Desktop 2"};
  const Case cases[] = {
      {{terminal, "XTerm", "/apps/xterm.desktop", "xterm.desktop"},
       "window:xterm.desktop",
       "~/src: vim",
       "Window \u00B7 Desktop 2 \u00B7 XTerm"},
      // No desktop entry claims it, it is on every desktop and has no title.
      {{OpenWindow{"7", "", "XLogo", "xlogo", 0, ""}, "XLogo", "", ""},
       "window:XLogo",
       "XLogo",
       "Window \u00B7 XLogo"},
  };
  for (const auto& c : cases) {
    const PaletteItem item{c.hit};
    EXPECT_EQ(item.kind(), PaletteItem::Kind::window);
    EXPECT_EQ(item.id(), c.id);
    EXPECT_EQ(item.title(), c.title);
    EXPECT_EQ(item.subtitle(), c.subtitle);
    EXPECT_FALSE(rankKey(item)) << "switching to a window is not learnt";
  }
}

// The payload's type alone decides, so even the default-made Calculation with nothing in it has a
// kind.
TEST(PaletteItem, KindFollowsThePayload) {
  EXPECT_EQ(PaletteItem{safari()}.kind(), PaletteItem::Kind::app);
  EXPECT_EQ(PaletteItem{folder(SpecialFolder::trash)}.kind(), PaletteItem::Kind::folder);
  EXPECT_EQ(PaletteItem{search("")}.kind(), PaletteItem::Kind::quicklink);
  EXPECT_EQ(PaletteItem{WindowAction::center}.kind(), PaletteItem::Kind::command);
  EXPECT_EQ(PaletteItem{Appearance::Target::light}.kind(), PaletteItem::Kind::appearance);
  EXPECT_EQ(PaletteItem{Calculation{}}.kind(), PaletteItem::Kind::calculation);
}

// The key is not simply the id. An app and a quicklink lose their "app:" and "link:" prefixes,
// while a folder keeps "folder:". "anything" is absent from the quicklink's key, so all its
// searches are counted together. Commands, appearance and calculations give nullopt and are not
// learnt.
TEST(PaletteItem, RankKeys) {
  EXPECT_EQ(rankKey({safari()}), "com.example.Safari");
  EXPECT_EQ(rankKey({folder(SpecialFolder::music)}), "folder:music");
  EXPECT_EQ(rankKey({search("anything")}), "gh|https://github.com/search?q={query}");
  EXPECT_EQ(rankKey({WindowAction::center}), std::nullopt);
  EXPECT_EQ(rankKey({Appearance::Target::dark}), std::nullopt);
  EXPECT_EQ(rankKey({Calculation{"1", "1"}}), std::nullopt);
}

}  // namespace
}  // namespace orvik
