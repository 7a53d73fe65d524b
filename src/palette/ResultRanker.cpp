/*
 * Builds the list for a typed text: head rows, then ranked rows, then fallback searches, within
 * kMaxRows. computeResults drives one pass, in which rankedItems gathers matches through
 * collectApps and collectOther, cuts them to the limit, sorts them with ranksBefore and hands the
 * rows back. Candidates hold only numbers, and their order leads back to apps_ or, from
 * apps_.size() on, to others_, so neither may be reindexed during a pass. The setters refresh
 * whatever is derived from their data, and a pass relies on that.
 */
#include "palette/ResultRanker.h"

#include <algorithm>
#include <map>

#include "palette/LaunchBonus.h"
#include "palette/QueryText.h"
#include "stores/QuicklinkURL.h"
#include "text/TextCase.h"

namespace orvik {
namespace {

constexpr std::string_view kAppearanceSwitchingKey = "appearanceSwitchingEnabled";

double boostOf(const LaunchStats& stats, WallTime now, double weight) {
  return launchBonus(stats, now, weight).value;
}

// Separates two ways of offering a quicklink: with a slot it is left out of the ranked rows, and
// without one it cannot take words typed after its alias.
bool hasQuerySlot(const Quicklink& link) {
  return link.url.find(kQueryPlaceholder) != std::string::npos;
}

// Both titles are folded on first use and live until the program ends, so the returned reference
// stays valid.
const FuzzyText& appearanceMatch(Appearance::Target target) {
  static const FuzzyText dark = FuzzyText::fold(Appearance::title(Appearance::Target::dark));
  static const FuzzyText light = FuzzyText::fold(Appearance::title(Appearance::Target::light));
  return target == Appearance::Target::dark ? dark : light;
}

}  // namespace

ResultRanker::ResultRanker(Services services, SpecialFolderTable folders, Calculator calculate)
    : services_(services), folders_(std::move(folders)), calculate_(std::move(calculate)) {
  // A first setApps with an empty list equals apps_ and returns early, so the table must already
  // be built and linked here.
  appTable_.rebuild(apps_);
  appTable_.linkLaunchHistory(ranker_);
}

bool ResultRanker::setApps(std::vector<AppEntry> apps) {
  if (apps == apps_) return false;
  apps_ = std::move(apps);
  // The table is addressed by position in apps_, so a new list needs both steps, the rebuild
  // before the link.
  appTable_.rebuild(apps_);
  appTable_.linkLaunchHistory(ranker_);
  // One slot per application; an empty slot tells sortKey the key is still to be made. Keys kept
  // from the old list would belong to other applications.
  appSortKeys_.assign(apps_.size(), std::string());
  return true;
}

bool ResultRanker::setQuicklinks(std::vector<Quicklink> quicklinks) {
  if (quicklinks == quicklinks_) return false;
  quicklinks_ = std::move(quicklinks);
  // Runs parallel to quicklinks_: rankedItems reads both with the same index.
  quicklinkMatches_.clear();
  // Entries are keyed by title and would still be right; clearing drops titles that may no longer
  // occur.
  otherSortKeys_.clear();
  for (const auto& link : quicklinks_)
    quicklinkMatches_.push_back(FuzzyText::fold(link.name));
  return true;
}

bool ResultRanker::setRanker(Ranker ranker) {
  if (ranker == ranker_) return false;
  ranker_ = std::move(ranker);
  // Applications get their launch statistics through the table, so it must be linked again. Other
  // rows look in ranker_.usage directly and need no refresh.
  appTable_.linkLaunchHistory(ranker_);
  return true;
}

bool ResultRanker::setRates(std::optional<CurrencyRates> rates) {
  if (rates == rates_) return false;
  rates_ = std::move(rates);
  return true;
}

// Clears the old explanation even when the flag stays the same, so nothing is explained until the
// next computeResults.
void ResultRanker::setExplaining(bool explaining) {
  explaining_ = explaining;
  explanation_ = {};
  rankedPlaces_.clear();
}

bool ResultRanker::setPicks(QueryPicks picks) {
  if (picks == picks_) return false;
  picks_ = std::move(picks);
  return true;
}

double ResultRanker::launchBoost(const std::string& rankKey, WallTime now, double weight) const {
  auto entry = ranker_.usage.find(rankKey);
  return entry == ranker_.usage.end() ? 0.0 : boostOf(entry->second, now, weight);
}

std::vector<PaletteItem> ResultRanker::computeResults(std::string_view typed) {
  const std::string_view text = trimmed(typed);
  // Cleared before the early return, so an empty text does not leave the previous explanation
  // behind.
  explanation_ = {};
  rankedPlaces_.clear();
  if (text.empty()) return {};

  std::vector<PaletteItem> rows;
  if (calculate_) {
    if (auto calculation = calculate_(text, rates_)) rows.push_back({std::move(*calculation)});
  }
  for (auto& hit : quicklinkHits(text))
    rows.push_back(std::move(hit));
  // Many quicklinks can share an alias. Without this cap, the unsigned kMaxRows - rows.size()
  // below could wrap around.
  if (rows.size() > kMaxRows) rows.resize(kMaxRows);

  // A quicklink without a slot that was reached by alias could also match by name; its ID keeps it
  // from appearing twice.
  std::vector<std::string> excluded;
  for (const auto& row : rows)
    excluded.push_back(row.id());
  // Two head rows leave a limit of 48. This call also sets usefulMatch_, so it must come before
  // the fallback decision.
  auto ranked = rankedItems(text, excluded, kMaxRows - rows.size());
  // A calculation or an alias is exactly what was asked for; "2+2" needs no web search.
  std::vector<PaletteItem> fallbacks;
  if (fallbacks_ && rows.empty() && !usefulMatch_) {
    fallbacks = fallbacks_->rowsFor(text, quicklinks_);
    // There are no head rows here, so 3 searches leave at most 47 ranked rows. Capping first keeps
    // the subtraction below from going under zero.
    if (fallbacks.size() > kMaxRows) fallbacks.resize(kMaxRows);
    // The poorest matches make room: the searches are the point of a text like this.
    ranked.resize(std::min(ranked.size(), kMaxRows - fallbacks.size()));
  }
  // Must run before the lists are joined, while rows.size() still counts only the head rows.
  if (explaining_) {
    explanation_.pinQuery = pickQuery(text);
    for (std::size_t i = 0; i < rows.size(); ++i)
      explanation_.rows.push_back(placeIn(RowPlace::Section::head, i));
    // Places and ranked rows share one order, so index i pairs them. Places of rows cut for the
    // fallbacks are simply not copied.
    for (std::size_t i = 0; i < ranked.size(); ++i)
      explanation_.rows.push_back(std::move(rankedPlaces_[i]));
    for (std::size_t i = 0; i < fallbacks.size(); ++i)
      explanation_.rows.push_back(placeIn(RowPlace::Section::fallback, i));
    rankedPlaces_.clear();
  }
  rows.insert(rows.end(), std::make_move_iterator(ranked.begin()),
              std::make_move_iterator(ranked.end()));
  rows.insert(rows.end(), std::make_move_iterator(fallbacks.begin()),
              std::make_move_iterator(fallbacks.end()));
  return rows;
}

// Splits at the first plain space: "gh orvik issues" gives the alias "gh" and the words "orvik
// issues". Without a space, the whole text is the alias. An untrimmed text starting with a space
// would give an empty word, which equals the alias of a link that has none.
std::vector<PaletteItem> ResultRanker::quicklinkHits(std::string_view text) const {
  const auto space = text.find(' ');
  const std::string_view word = text.substr(0, space);
  const std::string_view rest =
      space == std::string_view::npos ? std::string_view() : trimmed(text.substr(space + 1));
  std::vector<PaletteItem> hits;
  for (const auto& link : quicklinks_) {
    if (!equalsIgnoringCase(link.alias, word)) continue;
    // Words after the alias need a slot to go into. A link with a slot is still offered when no
    // words follow, with an empty text.
    if (!rest.empty() && !hasQuerySlot(link)) continue;
    hits.push_back({QuicklinkHit{link, std::string(rest)}});
  }
  return hits;
}

// Prefers the match text supplied with the folder table and falls back to the English name, folded
// once for all special folders.
const FuzzyText& ResultRanker::folderMatch(SpecialFolder folder) const {
  auto found = folders_.matches.find(folder);
  if (found != folders_.matches.end()) return found->second;
  static const auto englishNames = [] {
    std::map<SpecialFolder, FuzzyText> names;
    for (auto each : kAllSpecialFolders)
      names[each] = FuzzyText::fold(englishName(each));
    return names;
  }();
  return englishNames.at(folder);
}

// Collects candidates kind by kind, then selects in two steps: a cheap cut on numbers alone, then
// the full order with titles. Collection order is part of the result, since it breaks the last
// ties.
std::vector<PaletteItem> ResultRanker::rankedItems(std::string_view text,
                                                   const std::vector<std::string>& excluded,
                                                   std::size_t limit) {
  // Reset before the early return, so computeResults does not read the answer for an earlier text.
  usefulMatch_ = false;
  if (limit == 0) return {};
  const FuzzyText query = FuzzyText::fold(text);
  // One instant and one weight serve the whole pass, so launch bonuses are comparable between
  // rows.
  const WallTime now = services_.clock.now();
  const double weight = frecencyWeight(services_.defaults);
  const std::string picksFor = pickQuery(text);

  candidates_.clear();
  others_.clear();
  // Applications hold the first places in collection order, matched or not.
  kindStarts_.assign(1, 0);
  collectApps(query.keys(), picksFor, now, weight);

  // Called for a kind even if it then adds no row, which keeps kind numbers fixed: applications 0,
  // folders 1, quicklinks 2, then one per source, and the appearance row last.
  startKind();
  for (auto folder : folders_.offered) {
    PaletteItem item{locatedFolder(folders_, folder)};
    // Taken before the item is moved into collectOther.
    const auto key = *rankKey(item);
    collectOther(std::move(item), folderMatch(folder), &key, picksFor, query.keys(), now, weight);
  }
  startKind();
  for (std::size_t i = 0; i < quicklinks_.size(); ++i) {
    const auto& link = quicklinks_[i];
    if (hasQuerySlot(link)) continue;
    PaletteItem item{QuicklinkHit{link, {}}};
    if (std::find(excluded.begin(), excluded.end(), item.id()) != excluded.end()) continue;
    const auto key = *rankKey(item);
    collectOther(std::move(item), quicklinkMatches_[i], &key, picksFor, query.keys(), now, weight);
  }
  for (const auto& source : sources_) {
    startKind();
    // Captures this pass's locals by reference, so a source may call it only while offerRows runs.
    source->offerRows(query, [&](PaletteItem row, const FuzzyText& match) {
      const auto key = rankKey(row);
      collectOther(std::move(row), match, key ? &*key : nullptr, picksFor, query.keys(), now,
                   weight);
    });
  }
  // Which of the two rows is offered follows the desktop's scheme. Reading it may take the
  // desktop's own libraries, so it is read only when the text could match either row.
  startKind();
  if (services_.defaults.boolValue(kAppearanceSwitchingKey) &&
      (fuzzyScore(appearanceMatch(Appearance::Target::dark).keys(), query.keys()) ||
       fuzzyScore(appearanceMatch(Appearance::Target::light).keys(), query.keys()))) {
    // A dark desktop offers the light row and the reverse. If the text matched only the other
    // title, collectOther scores this one, finds no match and drops it.
    const auto target =
        services_.appearance.isDark() ? Appearance::Target::light : Appearance::Target::dark;
    collectOther({target}, appearanceMatch(target), nullptr, picksFor, query.keys(), now, weight);
  }

  // Most rows lose on pick offset and score alone: only those tying with the last row kept need
  // their titles compared.
  if (limit < candidates_.size()) {
    auto numericallyBefore = [](const Candidate& a, const Candidate& b) {
      if (a.pickOffset != b.pickOffset) return a.pickOffset > b.pickOffset;
      return a.score > b.score;
    };
    // Places the last row that fits at index limit - 1. The early return for a zero limit keeps
    // that index valid.
    std::nth_element(candidates_.begin(), candidates_.begin() + (limit - 1), candidates_.end(),
                     numericallyBefore);
    // A copy, because the partition moves the elements around.
    const Candidate boundary = candidates_[limit - 1];
    // Drops only rows strictly worse than the boundary, so more than limit may remain. With limit
    // 2, equal picks and scores 9, 5, 5 and 3, the boundary is 5: the 3 goes, and titles decide
    // between the two fives.
    candidates_.erase(
        std::partition(candidates_.begin(), candidates_.end(),
                       [&](const Candidate& c) { return !numericallyBefore(boundary, c); }),
        candidates_.end());
  }
  // Ties on every key fall to collection order, so a partial sort gives exactly the head of the
  // stable sort of every row.
  auto before = [this](const Candidate& a, const Candidate& b) { return ranksBefore(a, b); };
  const auto keep = std::min(limit, candidates_.size());
  // Brings the best rows to the front under the full order, so only those need sorting.
  if (keep < candidates_.size()) {
    std::nth_element(candidates_.begin(), candidates_.begin() + keep, candidates_.end(), before);
  }
  std::sort(candidates_.begin(), candidates_.begin() + keep, before);

  if (explaining_) {
    for (std::size_t i = 0; i < keep; ++i)
      rankedPlaces_.push_back(placeOf(candidates_[i], query.keys(), now, weight));
  }
  std::vector<PaletteItem> rows;
  rows.reserve(keep);
  // Applications are copied because apps_ serves later passes. Other rows are moved out, since
  // others_ is refilled on the next pass.
  for (std::size_t i = 0; i < keep; ++i) {
    const auto order = candidates_[i].order;
    if (order < apps_.size()) {
      rows.push_back({apps_[order]});
    } else {
      rows.push_back(std::move(others_[order - apps_.size()].item));
    }
  }
  return rows;
}

// Turns the picks for this text, stored by item ID, into pairs of application index and offset,
// then scores the applications in one sweep of the table.
void ResultRanker::collectApps(std::span<const CharacterKey> query, const std::string& pickQuery,
                               WallTime now, double weight) {
  appPicks_.clear();
  auto forQuery = picks_.picks.find(pickQuery);
  if (forQuery != picks_.picks.end()) {
    const std::string_view prefix = idPrefix(PaletteItem::Kind::app);
    for (const auto& [id, offset] : forQuery->second) {
      if (!std::string_view(id).starts_with(prefix)) continue;
      // One desktop file ID may lead to several indexes, and each gets the offset.
      for (auto index : appTable_.appsWithDesktopFileID(std::string_view(id).substr(prefix.size())))
        appPicks_.emplace_back(index, offset);
    }
    // pickOf searches by halves and needs this order.
    std::sort(appPicks_.begin(), appPicks_.end());
  }
  // INT64_MIN makes the search land on the first pair of an index. With (3, 1) and (7, -2) stored,
  // index 7 gives -2, while index 5 lands on the pair of 7, sees a different index and gives 0.
  auto pickOf = [this](std::uint32_t index) -> std::int64_t {
    if (appPicks_.empty()) return 0;
    auto found = std::lower_bound(appPicks_.begin(), appPicks_.end(),
                                  std::pair<std::uint32_t, std::int64_t>(index, INT64_MIN));
    return found != appPicks_.end() && found->first == index ? found->second : 0;
  };

  appTable_.forEachMatch(query, [&](std::size_t index, double score) {
    const auto order = static_cast<std::uint32_t>(index);
    const auto pick = pickOf(order);
    // Must precede the boost below, because usefulness is judged on the bare fuzzy score.
    usefulMatch_ = usefulMatch_ || pick > 0 || isUsefulMatch(score, query.size());
    if (const LaunchStats* stats = appTable_.launchStats(index))
      score += boostOf(*stats, now, weight);
    candidates_.push_back({pick, score, order});
  });
}

// Scores one row and keeps it only if its text matches: a pin moves a matching row but does not
// bring in one that does not match.
void ResultRanker::collectOther(PaletteItem item, const FuzzyText& match,
                                const std::string* rankKey, const std::string& pickQuery,
                                std::span<const CharacterKey> query, WallTime now, double weight) {
  auto score = fuzzyScore(match.keys(), query);
  if (!score) return;
  const auto pick = pickOffset(picks_, pickQuery, item.id());
  usefulMatch_ = usefulMatch_ || pick > 0 || isUsefulMatch(*score, query.size());
  if (rankKey) *score += launchBoost(*rankKey, now, weight);
  // Computed before the row is added, so it points at the slot the row is about to take. With 200
  // applications and 3 rows collected, order 203 means others_[3].
  const auto order = static_cast<std::uint32_t>(apps_.size() + others_.size());
  candidates_.push_back({pick, *score, order});
  // Read before the item is moved away; ranksBefore needs the title later.
  auto title = item.title();
  others_.push_back({std::move(item), std::move(title)});
  if (explaining_) {
    others_.back().match = match;
    if (rankKey) others_.back().rankKey = *rankKey;
  }
}

// Rebuilds the reasons for a kept row from its candidate. An application's statistics come from
// the table, another row's from its stored rank key, and a row without a key shows no launches.
RowPlace ResultRanker::placeOf(const Candidate& candidate, std::span<const CharacterKey> query,
                               WallTime now, double weight) const {
  RowPlace place = placeIn(RowPlace::Section::ranked, 0);
  place.pin = candidate.pickOffset;
  place.score = candidate.score;
  const LaunchStats* stats = nullptr;
  if (candidate.order < apps_.size()) {
    place.matchText = apps_[candidate.order].match;
    stats = appTable_.launchStats(candidate.order);
  } else {
    const auto& other = others_[candidate.order - apps_.size()];
    place.matchText = other.match;
    if (other.rankKey) {
      auto entry = ranker_.usage.find(*other.rankKey);
      if (entry != ranker_.usage.end()) stats = &entry->second;
    }
  }
  // The same scorer that ranked the row, telling its parts this time.
  if (auto fuzzy = explainMatch(place.matchText.keys(), query)) place.fuzzy = std::move(*fuzzy);
  if (stats) place.launches = launchBonus(*stats, now, weight);
  // Finds the last kind starting at or before this order. With starts 0, 200, 204, 204, order 203
  // gives kind 1, position 3. Order 204 gives kind 3, position 0, passing over the empty kind 2.
  // The first start is 0, so stepping back by one is valid.
  const auto kind = std::upper_bound(kindStarts_.begin(), kindStarts_.end(), candidate.order) - 1;
  place.kindPlace = static_cast<std::size_t>(kind - kindStarts_.begin());
  place.position = candidate.order - *kind;
  return place;
}

// Makes a key on first request and returns a reference into the cache. ranksBefore holds two of
// these at once: appSortKeys_ is not resized during a pass, and an unordered_map keeps references
// to its elements valid when it grows.
const std::string& ResultRanker::sortKey(std::uint32_t order) {
  if (order < apps_.size()) {
    auto& key = appSortKeys_[order];
    if (key.empty()) key = titleOrder_.sortKey(apps_[order].name);
    return key;
  }
  const auto& title = others_[order - apps_.size()].title;
  auto cached = otherSortKeys_.find(title);
  if (cached == otherSortKeys_.end())
    cached = otherSortKeys_.emplace(title, titleOrder_.sortKey(title)).first;
  return cached->second;
}

// A pick outweighs any score: pick 1 with score 2 comes before pick 0 with score 90, and pick -1
// comes after both. Titles are compared only on a full tie, and collection order settles the rest,
// so two different rows never count as equal. Not const, because sortKey may fill its caches.
bool ResultRanker::ranksBefore(const Candidate& a, const Candidate& b) {
  if (a.pickOffset != b.pickOffset) return a.pickOffset > b.pickOffset;
  if (a.score != b.score) return a.score > b.score;
  // A sort may compare an element with itself; this answers without making a title key.
  if (a.order == b.order) return false;
  const int titles = sortKey(a.order).compare(sortKey(b.order));
  if (titles != 0) return titles < 0;
  return a.order < b.order;
}

}  // namespace orvik
