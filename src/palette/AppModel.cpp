/*
 * Keeps the palette's text, rows and highlight in step and tells observers what changed. A new
 * text drops the late groups, resets the highlight and has the ranker compute rows; `showRows`
 * then appends any late groups and publishes the list. Setters for the ranking's stores pass the
 * value to the ranker and notify only if it reports a change, while the model's own fields go
 * through `assign`. Keyboard moves also record the pointer's position, which `hover` measures
 * against.
 */
#include "palette/AppModel.h"

#include <algorithm>
#include <cmath>

#include "palette/QueryText.h"

namespace orvik {

AppModel::AppModel(Services services, Calculator calculate, SpecialFolderTable folders)
    : services_(services),
      ranking_({services.clock, services.defaults, services.appearance}, std::move(folders),
               std::move(calculate)),
      insights_{services.clock.now(), 0, {}, {}},
      pointerAnchor_(services.screens.mouseLocation()) {}

std::size_t AppModel::addObserver(Observer observer) {
  // Tokens only count up, so removing one observer never changes what another's token refers to.
  observers_.emplace_back(nextObserverToken_, std::move(observer));
  return nextObserverToken_++;
}

void AppModel::removeObserver(std::size_t token) {
  std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

void AppModel::notify(ModelField field) {
  // By index: an observer may add another while being told.
  for (std::size_t i = 0; i < observers_.size(); ++i) {
    // Called through a copy, because an observer that adds or removes one changes the vector that
    // holds the original.
    auto observer = observers_[i].second;
    observer(field);
  }
}

void AppModel::setQuery(std::string text) {
  if (text == typed_) return;
  typed_ = std::move(text);
  // Must happen before the refresh, since `showRows` appends whatever groups are still here to the
  // new text's rows.
  lateGroups_.clear();
  notify(ModelField::typed);
  setSelection(0);
  anchorPointer();
  refreshResults(false);
}

void AppModel::setApps(std::vector<AppEntry> apps) {
  if (ranking_.setApps(std::move(apps))) notify(ModelField::apps);
}

void AppModel::setQuicklinks(std::vector<Quicklink> quicklinks) {
  if (ranking_.setQuicklinks(std::move(quicklinks))) notify(ModelField::quicklinks);
}

void AppModel::setRanker(Ranker ranker) {
  if (ranking_.setRanker(std::move(ranker))) notify(ModelField::ranker);
}

void AppModel::setRates(std::optional<CurrencyRates> rates) {
  if (ranking_.setRates(std::move(rates))) notify(ModelField::rates);
}

void AppModel::setInsights(Insights insights) {
  assign(insights_, std::move(insights), ModelField::insights);
}

void AppModel::setPicks(QueryPicks picks) {
  if (ranking_.setPicks(std::move(picks))) notify(ModelField::picks);
}

void AppModel::setRunningApps(std::vector<std::string> desktopFileIDs) {
  // `switchesToWindow` needs this order for its binary search, and `unique` removes only
  // neighbouring duplicates. Sorting also makes the same set in another order compare equal, so no
  // change is announced.
  std::sort(desktopFileIDs.begin(), desktopFileIDs.end());
  desktopFileIDs.erase(std::unique(desktopFileIDs.begin(), desktopFileIDs.end()),
                       desktopFileIDs.end());
  assign(runningApps_, std::move(desktopFileIDs), ModelField::runningApps);
}

std::optional<std::string> AppModel::subtitle(const PaletteItem& row) const {
  if (switchesToWindow(row)) return std::string(kRunningSubtitle);
  return row.subtitle();
}

bool AppModel::switchesToWindow(const PaletteItem& row) const {
  const auto* app = std::get_if<AppEntry>(&row.payload);
  return app && std::binary_search(runningApps_.begin(), runningApps_.end(), app->desktopFileID);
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
  // Copied out now, because `showRows` replaces the rows it is taken from.
  if (keepSelection) previous = selectedItem();
  showRows(computeResults());
  setShowsEmptyState(!trimmed(typed_).empty() && results_.empty());
  if (previous) {
    auto same = std::find(results_.begin(), results_.end(), *previous);
    if (same != results_.end()) {
      setSelection(same - results_.begin());
      return;
    }
  }
  const auto last = std::max<std::int64_t>(static_cast<std::int64_t>(results_.size()) - 1, 0);
  // Keeps the index inside the new list: highlight 7 with three rows left becomes 2, and an empty
  // list gives 0.
  setSelection(std::min(std::max<std::int64_t>(selection_, 0), last));
}

void AppModel::showRows(std::vector<PaletteItem> ranked) {
  rankedCount_ = ranked.size();
  groupStarts_.clear();
  for (const auto& group : lateGroups_) {
    // A group with no room for even its first row gets no start, so no heading would point past
    // the last row.
    if (ranked.size() < kMaxRows) groupStarts_.push_back(ranked.size());
    for (const auto& row : group.rows) {
      if (ranked.size() >= kMaxRows) break;
      ranked.push_back(row);
    }
  }
  setResults(std::move(ranked));
}

void AppModel::addLateGroup(std::size_t place, std::vector<PaletteItem> rows) {
  if (rows.empty()) return;
  // Nothing may go above the highlighted row's group, when the highlight is in one; below it,
  // the groups keep their order.
  auto from = lateGroups_.begin();
  // `row` is the index where the group being looked at begins. With 5 ranked rows, groups of 3 and
  // 2, and the highlight on 6, the first group is passed (6 >= 5, `row` becomes 8) and the walk
  // stops, so the new group goes after the first at the earliest.
  auto row = static_cast<std::int64_t>(rankedCount_);
  for (auto group = lateGroups_.begin(); selection_ >= row && group != lateGroups_.end(); ++group) {
    row += static_cast<std::int64_t>(group->rows.size());
    from = group + 1;
  }
  // Stops at the first strictly greater place, so groups with equal places stay in order of
  // arrival.
  auto at = std::find_if(from, lateGroups_.end(),
                         [place](const LateGroup& group) { return group.place > place; });
  lateGroups_.insert(at, LateGroup{place, std::move(rows)});
  // Only the ranked part is taken: `results_` already ends with the earlier late groups, and
  // `showRows` appends them all again.
  std::vector<PaletteItem> ranked(results_.begin(),
                                  results_.begin() + static_cast<std::ptrdiff_t>(rankedCount_));
  showRows(std::move(ranked));
  setShowsEmptyState(!trimmed(typed_).empty() && results_.empty());
}

std::optional<PaletteItem> AppModel::selectedItem() const {
  if (results_.empty()) return std::nullopt;
  // An index outside the list falls through to the first row.
  if (selection_ >= 0 && selection_ < static_cast<std::int64_t>(results_.size()))
    return results_[static_cast<std::size_t>(selection_)];
  return results_.front();
}

void AppModel::moveSelection(std::int64_t delta) {
  if (results_.empty()) return;
  const auto count = static_cast<std::int64_t>(results_.size());
  // Reduce first so that no delta can overflow the sum.
  const auto sum = selection_ % count + delta % count;
  // `%` keeps the sign of a negative sum, hence the added `count`: from row 0 of 5, a delta of -1
  // gives -1, then 4.
  setSelection(((sum % count) + count) % count);
  anchorPointer();
}

void AppModel::pageSelection(std::int64_t pages) {
  if (results_.empty()) return;
  // Limiting the pages to the row count loses nothing, as that many pages already cross the whole
  // list. With 20 rows, one page down from row 15 aims at 23 and stops at 19.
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
  // Measured from the last anchor, not the last hover event, so small movements add up until they
  // pass the slack.
  if (!(distance > kPointerSlack)) return;
  setSelection(row);
  anchorPointer();
}

void AppModel::clearQuery() {
  setQuery(std::string());
  // `setQuery` returns at once when the text is already empty, so the highlight and the anchor are
  // reset here for that case too.
  setSelection(0);
  anchorPointer();
}

void AppModel::noteSummoned() {
  // A new number on each call, so observers are told of every summons even when the text and rows
  // are unchanged.
  setFocusToken(focusToken_ + 1);
  // Changed in a copy, because `assign` compares with the stored value and would see no difference
  // if that were edited directly.
  Insights counted = insights_;
  ++counted.summons;
  setInsights(std::move(counted));
}

}  // namespace orvik
