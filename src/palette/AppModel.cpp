#include "palette/AppModel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "palette/QueryText.h"
#include "stores/FolderTables.h"
#include "stores/QuicklinkURL.h"
#include "text/TextCase.h"

namespace orvik {
namespace {

// A launch's weight halves every ten days.
constexpr double kBoostHalfLifeSeconds = 864000.0;
// However often something was launched, typing still decides most of the order.
constexpr double kMaxLaunchBoost = 10.0;

constexpr std::string_view kWindowActionsKey = "windowActionsEnabled";
constexpr std::string_view kAppearanceSwitchingKey = "appearanceSwitchingEnabled";

double boostOf(const LaunchStats& stats, WallTime now, double weight) {
  const double elapsed = std::chrono::duration<double>(now - stats.lastUsed).count();
  const double decay = std::pow(2.0, elapsed / -kBoostHalfLifeSeconds);
  return std::min(kMaxLaunchBoost, (static_cast<double>(stats.count) * decay) * weight);
}

bool hasQuerySlot(const Quicklink& link) {
  return link.url.find(kQueryPlaceholder) != std::string::npos;
}

const FuzzyText& commandMatch(WindowAction action) {
  static const FuzzyText center = FuzzyText::fold(title(WindowAction::center));
  static const FuzzyText almostMaximize = FuzzyText::fold(title(WindowAction::almostMaximize));
  return action == WindowAction::center ? center : almostMaximize;
}

const FuzzyText& appearanceMatch(Appearance::Target target) {
  static const FuzzyText dark = FuzzyText::fold(Appearance::title(Appearance::Target::dark));
  static const FuzzyText light = FuzzyText::fold(Appearance::title(Appearance::Target::light));
  return target == Appearance::Target::dark ? dark : light;
}

const FuzzyText& folderMatch(SpecialFolder folder) {
  const auto& matches = folderMatches();
  auto found = matches.find(folder);
  if (found != matches.end()) return found->second;
  static const auto englishNames = [] {
    std::map<SpecialFolder, FuzzyText> names;
    for (auto each : kAllSpecialFolders)
      names[each] = FuzzyText::fold(englishName(each));
    return names;
  }();
  return englishNames.at(folder);
}

}  // namespace

AppModel::AppModel(Services services, Calculator calculate)
    : AppModel(services, std::nullopt, std::move(calculate)) {}

AppModel::AppModel(Services services, Roles roles, Calculator calculate)
    : AppModel(services, std::optional<Roles>(std::move(roles)), std::move(calculate)) {}

AppModel::AppModel(Services services, std::optional<Roles> roles, Calculator calculate)
    : services_(services),
      roles_(std::move(roles)),
      calculate_(std::move(calculate)),
      self_(std::make_shared<AppModel*>(this)),
      insights_{services.clock.now(), 0, {}, {}},
      pointerAnchor_(services.screens.mouseLocation()) {
  appTable_.rebuild(apps_);
  appTable_.linkLaunchHistory(ranker_);
}

AppModel::~AppModel() {
  // Stop the watcher's callbacks before anything they could reach goes.
  appFolders_.reset();
  self_.reset();
}

std::size_t AppModel::addObserver(Observer observer) {
  observers_.emplace_back(nextObserverToken_, std::move(observer));
  return nextObserverToken_++;
}

void AppModel::removeObserver(std::size_t token) {
  std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

void AppModel::notify(ModelField field) {
  // By index: an observer may add another while being told.
  for (std::size_t i = 0; i < observers_.size(); ++i) {
    auto observer = observers_[i].second;
    observer(field);
  }
}

void AppModel::setQuery(std::string text) {
  if (text == typed_) return;
  typed_ = std::move(text);
  notify(ModelField::typed);
  setSelection(0);
  anchorPointer();
  refreshResults(false);
}

void AppModel::setApps(std::vector<AppEntry> apps) {
  if (apps == apps_) return;
  apps_ = std::move(apps);
  appTable_.rebuild(apps_);
  appTable_.linkLaunchHistory(ranker_);
  appSortKeys_.assign(apps_.size(), std::string());
  notify(ModelField::apps);
}

void AppModel::setQuicklinks(std::vector<Quicklink> quicklinks) {
  if (quicklinks == quicklinks_) return;
  quicklinks_ = std::move(quicklinks);
  quicklinkMatches_.clear();
  otherSortKeys_.clear();
  for (const auto& link : quicklinks_)
    quicklinkMatches_.push_back(FuzzyText::fold(link.name));
  notify(ModelField::quicklinks);
}

void AppModel::setRanker(Ranker ranker) {
  if (ranker == ranker_) return;
  ranker_ = std::move(ranker);
  appTable_.linkLaunchHistory(ranker_);
  notify(ModelField::ranker);
}

void AppModel::setRates(std::optional<CurrencyRates> rates) {
  assign(rates_, std::move(rates), ModelField::rates);
}

void AppModel::setInsights(Insights insights) {
  assign(insights_, std::move(insights), ModelField::insights);
}

void AppModel::setPicks(QueryPicks picks) {
  assign(picks_, std::move(picks), ModelField::picks);
}

void AppModel::setSelection(std::int64_t selection) {
  assign(selection_, selection, ModelField::selection);
}

void AppModel::setResults(std::vector<PaletteItem> results) {
  assign(results_, std::move(results), ModelField::results);
}

void AppModel::setShowsEmptyState(bool shows) {
  assign(showsEmptyState_, shows, ModelField::showsEmptyState);
}

void AppModel::setPointerAnchor(Point anchor) {
  assign(pointerAnchor_, anchor, ModelField::pointerAnchor);
}

void AppModel::setFocusToken(std::int64_t token) {
  assign(focusToken_, token, ModelField::focusToken);
}

void AppModel::anchorPointer() {
  setPointerAnchor(services_.screens.mouseLocation());
}

void AppModel::refreshResults(bool keepSelection) {
  std::optional<PaletteItem> previous;
  if (keepSelection) previous = selectedItem();
  setResults(computeResults());
  setShowsEmptyState(!trimmed(typed_).empty() && results_.empty());
  if (previous) {
    auto same = std::find(results_.begin(), results_.end(), *previous);
    if (same != results_.end()) {
      setSelection(same - results_.begin());
      return;
    }
  }
  const auto last = std::max<std::int64_t>(static_cast<std::int64_t>(results_.size()) - 1, 0);
  setSelection(std::min(std::max<std::int64_t>(selection_, 0), last));
}

std::optional<PaletteItem> AppModel::selectedItem() const {
  if (results_.empty()) return std::nullopt;
  if (selection_ >= 0 && selection_ < static_cast<std::int64_t>(results_.size()))
    return results_[static_cast<std::size_t>(selection_)];
  return results_.front();
}

void AppModel::moveSelection(std::int64_t delta) {
  if (results_.empty()) return;
  const auto count = static_cast<std::int64_t>(results_.size());
  // Reduce first so that no delta can overflow the sum.
  const auto sum = selection_ % count + delta % count;
  setSelection(((sum % count) + count) % count);
  anchorPointer();
}

void AppModel::pageSelection(std::int64_t pages) {
  if (results_.empty()) return;
  const auto last = static_cast<std::int64_t>(results_.size()) - 1;
  // Clamp the page count first so that the product cannot overflow.
  const auto step = std::clamp<std::int64_t>(pages, -(last + 1), last + 1) * kRowsPerPage;
  setSelection(std::clamp<std::int64_t>(selection_ + step, 0, last));
  anchorPointer();
}

void AppModel::selectFirst() {
  if (results_.empty()) return;
  setSelection(0);
  anchorPointer();
}

void AppModel::selectLast() {
  if (results_.empty()) return;
  setSelection(static_cast<std::int64_t>(results_.size()) - 1);
  anchorPointer();
}

void AppModel::hover(std::int64_t row) {
  const Point mouse = services_.screens.mouseLocation();
  const double distance = std::hypot(mouse.x - pointerAnchor_.x, mouse.y - pointerAnchor_.y);
  if (!(distance > kPointerSlack)) return;
  setSelection(row);
  anchorPointer();
}

void AppModel::clearQuery() {
  setQuery(std::string());
  setSelection(0);
  anchorPointer();
}

void AppModel::noteSummoned() {
  setFocusToken(focusToken_ + 1);
  Insights counted = insights_;
  ++counted.summons;
  setInsights(std::move(counted));
}

double AppModel::launchBoost(const std::string& rankKey, WallTime now, double weight) const {
  auto entry = ranker_.usage.find(rankKey);
  return entry == ranker_.usage.end() ? 0.0 : boostOf(entry->second, now, weight);
}

std::vector<PaletteItem> AppModel::computeResults() {
  const std::string_view text = trimmed(typed_);
  if (text.empty()) return {};

  std::vector<PaletteItem> rows;
  if (calculate_) {
    if (auto calculation = calculate_(text, rates_)) rows.push_back({std::move(*calculation)});
  }
  for (auto& hit : quicklinkHits(text))
    rows.push_back(std::move(hit));
  if (rows.size() > kMaxRows) rows.resize(kMaxRows);

  std::vector<std::string> excluded;
  for (const auto& row : rows)
    excluded.push_back(row.id());
  auto ranked = rankedItems(text, excluded, kMaxRows - rows.size());
  rows.insert(rows.end(), std::make_move_iterator(ranked.begin()),
              std::make_move_iterator(ranked.end()));
  return rows;
}

std::vector<PaletteItem> AppModel::quicklinkHits(std::string_view text) const {
  const auto space = text.find(' ');
  const std::string_view word = text.substr(0, space);
  const std::string_view rest =
      space == std::string_view::npos ? std::string_view() : trimmed(text.substr(space + 1));
  std::vector<PaletteItem> hits;
  for (const auto& link : quicklinks_) {
    if (!equalsIgnoringCase(link.alias, word)) continue;
    if (!rest.empty() && !hasQuerySlot(link)) continue;
    hits.push_back({QuicklinkHit{link, std::string(rest)}});
  }
  return hits;
}

std::vector<PaletteItem> AppModel::rankedItems(std::string_view text,
                                               const std::vector<std::string>& excluded,
                                               std::size_t limit) {
  if (limit == 0) return {};
  const FuzzyText query = FuzzyText::fold(text);
  const WallTime now = services_.clock.now();
  const double weight = frecencyWeight(services_.defaults);
  const std::string picksFor = pickQuery(typed_);

  candidates_.clear();
  others_.clear();
  collectApps(query.keys(), picksFor, now, weight);

  for (auto folder : offeredFolders()) {
    PaletteItem item{folder};
    const auto key = item.id();
    collectOther(std::move(item), folderMatch(folder), &key, picksFor, query.keys(), now, weight);
  }
  for (std::size_t i = 0; i < quicklinks_.size(); ++i) {
    const auto& link = quicklinks_[i];
    if (hasQuerySlot(link)) continue;
    PaletteItem item{QuicklinkHit{link, {}}};
    if (std::find(excluded.begin(), excluded.end(), item.id()) != excluded.end()) continue;
    const auto key = link.alias + "|" + link.url;
    collectOther(std::move(item), quicklinkMatches_[i], &key, picksFor, query.keys(), now, weight);
  }
  // Offered only where this desktop can move windows at all (a model without roles only ranks).
  if (services_.defaults.boolValue(kWindowActionsKey) &&
      (!roles_ || roles_->windows.supportsWindowCommands())) {
    for (auto action : kAllWindowActions) {
      collectOther({action}, commandMatch(action), nullptr, picksFor, query.keys(), now, weight);
    }
  }
  if (services_.defaults.boolValue(kAppearanceSwitchingKey)) {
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
    std::nth_element(candidates_.begin(), candidates_.begin() + (limit - 1), candidates_.end(),
                     numericallyBefore);
    const Candidate boundary = candidates_[limit - 1];
    candidates_.erase(
        std::partition(candidates_.begin(), candidates_.end(),
                       [&](const Candidate& c) { return !numericallyBefore(boundary, c); }),
        candidates_.end());
  }
  // Ties on every key fall to collection order, so a partial sort gives exactly the head of the
  // stable sort of every row.
  auto before = [this](const Candidate& a, const Candidate& b) { return ranksBefore(a, b); };
  const auto keep = std::min(limit, candidates_.size());
  if (keep < candidates_.size()) {
    std::nth_element(candidates_.begin(), candidates_.begin() + keep, candidates_.end(), before);
  }
  std::sort(candidates_.begin(), candidates_.begin() + keep, before);

  std::vector<PaletteItem> rows;
  rows.reserve(keep);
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

void AppModel::collectApps(std::span<const CharacterKey> query, const std::string& pickQuery,
                           WallTime now, double weight) {
  appPicks_.clear();
  auto forQuery = picks_.picks.find(pickQuery);
  if (forQuery != picks_.picks.end()) {
    const std::string_view prefix = idPrefix(PaletteItem::Kind::app);
    for (const auto& [id, offset] : forQuery->second) {
      if (!std::string_view(id).starts_with(prefix)) continue;
      for (auto index : appTable_.appsWithBundleID(std::string_view(id).substr(prefix.size())))
        appPicks_.emplace_back(index, offset);
    }
    std::sort(appPicks_.begin(), appPicks_.end());
  }
  auto pickOf = [this](std::uint32_t index) -> std::int64_t {
    if (appPicks_.empty()) return 0;
    auto found = std::lower_bound(appPicks_.begin(), appPicks_.end(),
                                  std::pair<std::uint32_t, std::int64_t>(index, INT64_MIN));
    return found != appPicks_.end() && found->first == index ? found->second : 0;
  };

  appTable_.forEachMatch(query, [&](std::size_t index, double score) {
    if (const LaunchStats* stats = appTable_.launchStats(index))
      score += boostOf(*stats, now, weight);
    const auto order = static_cast<std::uint32_t>(index);
    candidates_.push_back({pickOf(order), score, order});
  });
}

void AppModel::collectOther(PaletteItem item, const FuzzyText& match, const std::string* rankKey,
                            const std::string& pickQuery, std::span<const CharacterKey> query,
                            WallTime now, double weight) {
  auto score = fuzzyScore(match.keys(), query);
  if (!score) return;
  if (rankKey) *score += launchBoost(*rankKey, now, weight);
  const auto order = static_cast<std::uint32_t>(apps_.size() + others_.size());
  candidates_.push_back({pickOffset(picks_, pickQuery, item.id()), *score, order});
  auto title = item.title();
  others_.push_back({std::move(item), std::move(title)});
}

const std::string& AppModel::sortKey(std::uint32_t order) {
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

bool AppModel::ranksBefore(const Candidate& a, const Candidate& b) {
  if (a.pickOffset != b.pickOffset) return a.pickOffset > b.pickOffset;
  if (a.score != b.score) return a.score > b.score;
  if (a.order == b.order) return false;
  const int titles = sortKey(a.order).compare(sortKey(b.order));
  if (titles != 0) return titles < 0;
  return a.order < b.order;
}

}  // namespace orvik
