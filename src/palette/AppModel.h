#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "palette/PaletteItem.h"
#include "palette/ResultRanker.h"
#include "platform/Geometry.h"
#include "platform/Screens.h"
#include "stores/Insights.h"

namespace orvik {

// The observable fields of the model, for observers.
enum class ModelField {
  typed,
  selection,
  focusToken,
  apps,
  quicklinks,
  ranker,
  rates,
  insights,
  picks,
  appFolders,
  pointerAnchor,
  results,
  showsEmptyState,
  runningApps,
};

// The model behind the palette: the typed text, the ranked rows, the highlight and the
// in-memory stores the ranking reads. One per process; lives on the main thread, and every
// call, observers included, happens there. Fields change only through setters that compare
// first: observers hear of real changes only. Loading it, keeping it fresh and performing its
// rows is the work of `loadPalette`, `PaletteRefresher` and `RowPerformer`, put together by
// `PaletteRoot`.
class AppModel {
 public:
  using Calculator = ResultRanker::Calculator;
  using Observer = std::function<void(ModelField)>;

  // The outside roles the model uses. The model keeps references: each must outlive it.
  struct Services {
    Clock& clock;
    Defaults& defaults;
    Screens& screens;  // the mouse location
    AppearanceService& appearance;
  };

  // Rows shown at most, head rows included.
  static constexpr std::size_t kMaxRows = ResultRanker::kMaxRows;
  // Rows one page key moves the highlight by.
  static constexpr std::int64_t kRowsPerPage = 8;
  // How far (in points) the pointer must have moved since the keyboard or the text placed the
  // highlight before hovering moves it: a pointer resting over the list steals nothing.
  static constexpr double kPointerSlack = 3.0;
  // The second line of an application row whose application has an open window.
  static constexpr std::string_view kRunningSubtitle = "Running";

  // `calculate` may be empty: then no text is a calculation. `folders` are the special folders
  // the palette offers; without them it offers none.
  explicit AppModel(Services services, Calculator calculate = {}, SpecialFolderTable folders = {});
  AppModel(const AppModel&) = delete;
  AppModel& operator=(const AppModel&) = delete;

  // Observers are called after each real change of a field, in the order they were added.
  std::size_t addObserver(Observer observer);
  void removeObserver(std::size_t token);
  // Tells the observers that `field` changed, for a field kept outside the model.
  void notify(ModelField field);

  // The search field's text. Setting it resets the highlight to the first row and recomputes.
  const std::string& query() const { return typed_; }
  void setQuery(std::string text);

  std::int64_t selection() const { return selection_; }
  std::int64_t focusToken() const { return focusToken_; }
  Point pointerAnchor() const { return pointerAnchor_; }
  const std::vector<PaletteItem>& results() const { return results_; }
  bool showsEmptyState() const { return showsEmptyState_; }

  // The stores. Setting one does not recompute the rows: callers call `refreshResults(true)`
  // after the changes that can alter them.
  const std::vector<AppEntry>& apps() const { return ranking_.apps(); }
  void setApps(std::vector<AppEntry> apps);
  const std::vector<Quicklink>& quicklinks() const { return ranking_.quicklinks(); }
  void setQuicklinks(std::vector<Quicklink> quicklinks);
  const Ranker& ranker() const { return ranking_.ranker(); }
  void setRanker(Ranker ranker);
  const std::optional<CurrencyRates>& rates() const { return ranking_.rates(); }
  void setRates(std::optional<CurrencyRates> rates);
  const Insights& insights() const { return insights_; }
  void setInsights(Insights insights);
  const QueryPicks& picks() const { return ranking_.picks(); }
  void setPicks(QueryPicks picks);
  // The applications that have an open window, by desktop-file ID, sorted: their rows say so,
  // since Return then switches to the window instead of starting another copy. Setting it does
  // not recompute the rows; the rows stay equal, only what they say changes.
  const std::vector<std::string>& runningApps() const { return runningApps_; }
  void setRunningApps(std::vector<std::string> desktopFileIDs);
  // The second line a row shows: "Running" for an application that has an open window, else
  // the row's own subtitle.
  std::optional<std::string> subtitle(const PaletteItem& row) const;
  // Whether Return on `row` goes to an open window of its application instead of starting it.
  bool switchesToWindow(const PaletteItem& row) const;
  // See ResultRanker::addRowSource.
  void addRowSource(std::unique_ptr<RowSource> source) { ranking_.addRowSource(std::move(source)); }
  // See ResultRanker::setFallbacks.
  void setFallbacks(std::unique_ptr<FallbackRows> fallbacks) {
    ranking_.setFallbacks(std::move(fallbacks));
  }

  // Recomputes the rows, the empty state and the highlight. With keepSelection the highlighted
  // row keeps its highlight wherever it moved, if an equal row is still there.
  void refreshResults(bool keepSelection);

  // Rows that arrive after the text was ranked: a search provider's answer to the current text.
  // They follow every ranked row, in groups; a group's `place` orders it among the others
  // (lower first). A group that arrives late never moves the highlighted row or a row above it:
  // where it belongs above the highlight, it goes just below the highlighted row's group
  // instead. Rows past `kMaxRows` in all are not shown. A new text drops every group.
  void addLateGroup(std::size_t place, std::vector<PaletteItem> rows);
  // How many rows the ranking gave for the current text: the late groups start there.
  std::size_t rankedRowCount() const { return rankedCount_; }
  // The rows that begin a late group, ascending: each is shown under its group's heading.
  const std::vector<std::size_t>& groupStarts() const { return groupStarts_; }
  // The row Return performs: the highlighted one, else the first, else none.
  std::optional<PaletteItem> selectedItem() const;

  // Keyboard movement of the highlight; each does nothing without rows.
  void moveSelection(std::int64_t delta);  // wraps around
  void pageSelection(std::int64_t pages);  // stops at the ends
  void selectFirst();
  void selectLast();
  // The pointer is over `row`.
  void hover(std::int64_t row);
  void clearQuery();
  // The palette was just shown.
  void noteSummoned();

  // The rows for the current text, best first, at most `kMaxRows`.
  std::vector<PaletteItem> computeResults() { return ranking_.computeResults(typed_); }
  // Whether each computation also tells why each row stands where it stands; from the next
  // computation on (see ResultRanker::setExplaining).
  void setExplaining(bool explaining) { ranking_.setExplaining(explaining); }
  // The places of the ranked rows, `results()` up to `rankedRowCount()`, while explaining.
  const RankingExplanation& explanation() const { return ranking_.explanation(); }
  // The quicklinks whose alias is the first word of `text` (already trimmed), in list order.
  std::vector<PaletteItem> quicklinkHits(std::string_view text) const {
    return ranking_.quicklinkHits(text);
  }
  // The launch bonus of `rankKey` at `now`: 0 without history.
  double launchBoost(const std::string& rankKey, WallTime now, double weight) const {
    return ranking_.launchBoost(rankKey, now, weight);
  }

 private:
  void anchorPointer();
  void setSelection(std::int64_t selection);
  void setResults(std::vector<PaletteItem> results);
  // The ranked rows followed by the late groups, within `kMaxRows`.
  void showRows(std::vector<PaletteItem> ranked);
  void setShowsEmptyState(bool shows);
  void setPointerAnchor(Point anchor);
  void setFocusToken(std::int64_t token);
  // Stores `value` in `field` and notifies, unless they are already equal.
  template <class T>
  void assign(T& field, T value, ModelField which) {
    if (field == value) return;
    field = std::move(value);
    notify(which);
  }

  Services services_;
  ResultRanker ranking_;

  std::string typed_;
  std::int64_t selection_ = 0;
  std::int64_t focusToken_ = 0;
  Insights insights_;
  Point pointerAnchor_;
  std::vector<PaletteItem> results_;
  bool showsEmptyState_ = false;
  std::vector<std::string> runningApps_;

  struct LateGroup {
    std::size_t place;
    std::vector<PaletteItem> rows;
  };
  // In the order shown.
  std::vector<LateGroup> lateGroups_;
  std::size_t rankedCount_ = 0;
  std::vector<std::size_t> groupStarts_;

  std::vector<std::pair<std::size_t, Observer>> observers_;
  std::size_t nextObserverToken_ = 0;
};

}  // namespace orvik
