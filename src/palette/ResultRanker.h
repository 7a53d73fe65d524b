#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calculator/Calculation.h"
#include "calculator/CurrencyRates.h"
#include "index/AppEntry.h"
#include "palette/AppMatchTable.h"
#include "palette/FallbackRows.h"
#include "palette/PaletteItem.h"
#include "palette/RowPlace.h"
#include "palette/RowSource.h"
#include "platform/AppearanceService.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "stores/FolderTables.h"
#include "stores/QueryPicks.h"
#include "stores/Quicklink.h"
#include "stores/Ranker.h"
#include "text/FuzzyText.h"
#include "text/TitleOrder.h"

namespace orvik {

// Turns a typed text into the palette's rows. Holds what the ranking reads (the applications,
// the quicklinks, the launch history, the picks, the rates) together with what it prepares from
// them once per change, so that a keystroke only scores. Performs nothing and notifies no one.
// Main thread.
class ResultRanker {
 public:
  // Evaluates a whole text as a calculation, given the current rates.
  using Calculator = std::function<std::optional<Calculation>(
      std::string_view text, const std::optional<CurrencyRates>& rates)>;

  // The outside roles the ranking reads. The ranker keeps references: each must outlive it.
  struct Services {
    Clock& clock;
    Defaults& defaults;
    AppearanceService& appearance;
  };

  // Rows at most, head rows included.
  static constexpr std::size_t kMaxRows = 50;

  // `calculate` may be empty: then no text is a calculation. `folders` are the special folders
  // offered, with their names.
  ResultRanker(Services services, SpecialFolderTable folders, Calculator calculate);
  ResultRanker(const ResultRanker&) = delete;
  ResultRanker& operator=(const ResultRanker&) = delete;

  // The ranked data. Each setter returns whether the value changed.
  const std::vector<AppEntry>& apps() const { return apps_; }
  bool setApps(std::vector<AppEntry> apps);
  const std::vector<Quicklink>& quicklinks() const { return quicklinks_; }
  bool setQuicklinks(std::vector<Quicklink> quicklinks);
  const Ranker& ranker() const { return ranker_; }
  bool setRanker(Ranker ranker);
  const std::optional<CurrencyRates>& rates() const { return rates_; }
  bool setRates(std::optional<CurrencyRates> rates);
  const QueryPicks& picks() const { return picks_; }
  bool setPicks(QueryPicks picks);

  // Adds a kind of row, ranked with the others (see RowSource). Sources are asked in the order
  // they were added, after the folders and quicklinks.
  void addRowSource(std::unique_ptr<RowSource> source) { sources_.push_back(std::move(source)); }
  // The searches offered after the ranked rows when the text matches nothing useful: no
  // calculation, no quicklink by alias, and no ranked row that `isUsefulMatch` by its fuzzy score
  // (the launch history does not make a poor match a good one) or that the user pinned up for
  // this text. Without them nothing is offered in their place.
  void setFallbacks(std::unique_ptr<FallbackRows> fallbacks) { fallbacks_ = std::move(fallbacks); }

  // The rows for `typed`, best first, at most `kMaxRows`.
  std::vector<PaletteItem> computeResults(std::string_view typed);
  // Whether `computeResults` also tells why each row stands where it stands (`explanation`).
  // Off unless asked: explaining scores the rows kept a second time, telling each rule.
  void setExplaining(bool explaining);
  // One place per row of the last `computeResults` while explaining; empty otherwise.
  const RankingExplanation& explanation() const { return explanation_; }
  // The quicklinks whose alias is the first word of `text` (already trimmed), in list order.
  std::vector<PaletteItem> quicklinkHits(std::string_view text) const;
  // The launch bonus of `rankKey` at `now`: 0 without history.
  double launchBoost(const std::string& rankKey, WallTime now, double weight) const;

 private:
  struct Candidate {
    std::int64_t pickOffset;
    double score;
    // Collection order: applications by index, then the other sources' rows in `others_`.
    std::uint32_t order;
  };
  struct OtherRow {
    PaletteItem item;
    std::string title;
    // Kept only while explaining.
    FuzzyText match = {};
    std::optional<std::string> rankKey = {};
  };

  std::vector<PaletteItem> rankedItems(std::string_view text,
                                       const std::vector<std::string>& excluded, std::size_t limit);
  void collectApps(std::span<const CharacterKey> query, const std::string& pickQuery, WallTime now,
                   double weight);
  // `rankKey` is null for rows that are never boosted.
  void collectOther(PaletteItem item, const FuzzyText& match, const std::string* rankKey,
                    const std::string& pickQuery, std::span<const CharacterKey> query, WallTime now,
                    double weight);
  bool ranksBefore(const Candidate& a, const Candidate& b);
  // Where the rows of the next kind begin in collection order.
  void startKind() {
    kindStarts_.push_back(static_cast<std::uint32_t>(apps_.size() + others_.size()));
  }
  RowPlace placeOf(const Candidate& candidate, std::span<const CharacterKey> query, WallTime now,
                   double weight) const;
  const std::string& sortKey(std::uint32_t order);
  const FuzzyText& folderMatch(SpecialFolder folder) const;

  Services services_;
  SpecialFolderTable folders_;
  Calculator calculate_;
  std::vector<std::unique_ptr<RowSource>> sources_;
  std::unique_ptr<FallbackRows> fallbacks_;

  std::vector<AppEntry> apps_;
  std::vector<Quicklink> quicklinks_;
  Ranker ranker_;
  std::optional<CurrencyRates> rates_;
  QueryPicks picks_;

  // Prepared once per list, so a keystroke only scores.
  AppMatchTable appTable_;
  std::vector<FuzzyText> quicklinkMatches_;
  TitleOrder titleOrder_;
  // Title sort keys, made when a tie first needs them: by application index, and by title for
  // the few rows of the other sources.
  std::vector<std::string> appSortKeys_;
  std::unordered_map<std::string, std::string> otherSortKeys_;

  // Reused between keystrokes.
  // Whether the last ranking found a row worth offering for the text.
  bool usefulMatch_ = false;
  std::vector<Candidate> candidates_;
  std::vector<OtherRow> others_;
  std::vector<std::pair<std::uint32_t, std::int64_t>> appPicks_;
  // The collection order at which each kind's rows begin, applications' first.
  std::vector<std::uint32_t> kindStarts_;

  bool explaining_ = false;
  RankingExplanation explanation_;
  // The places of the rows `rankedItems` returned last, while explaining.
  std::vector<RowPlace> rankedPlaces_;
};

}  // namespace orvik
