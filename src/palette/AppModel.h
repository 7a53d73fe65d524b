#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "calculator/Calculation.h"
#include "calculator/CurrencyRates.h"
#include "index/AppEntry.h"
#include "index/AppFolderWatcher.h"
#include "index/AppSource.h"
#include "palette/AppMatchTable.h"
#include "palette/PaletteItem.h"
#include "platform/AppearanceService.h"
#include "platform/Background.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/FileWatcher.h"
#include "platform/Geometry.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/Pasteboard.h"
#include "platform/Screens.h"
#include "platform/WindowSystem.h"
#include "platform/Workspace.h"
#include "stores/Insights.h"
#include "stores/JsonStore.h"
#include "stores/QueryPicks.h"
#include "stores/Quicklink.h"
#include "stores/Ranker.h"
#include "stores/UsageSeeds.h"
#include "text/TitleOrder.h"

namespace orvik {

class IconCache;
class RatesFetcher;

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
};

// The model behind the palette: the typed text, the ranked rows, the highlight and the
// in-memory stores the ranking reads. One per process; lives on the main thread, and every
// call, observers included, happens there. Fields change only through setters that compare
// first: observers hear of real changes only.
class AppModel {
 public:
  // Evaluates a whole text as a calculation, given the current rates.
  using Calculator = std::function<std::optional<Calculation>(
      std::string_view text, const std::optional<CurrencyRates>& rates)>;
  using Observer = std::function<void(ModelField)>;

  // The outside roles the model uses. The model keeps references: each must outlive it.
  struct Services {
    Clock& clock;
    Defaults& defaults;
    Screens& screens;  // the mouse location
    AppearanceService& appearance;
  };

  // What starting, refreshing and performing rows use. The model keeps references: each must
  // outlive it. A null watch service, icon cache or rates fetcher leaves that step out.
  struct Roles {
    Log& log;
    MainQueue& mainQueue;
    Background& background;
    Workspace& workspace;
    Pasteboard& pasteboard;
    JsonStore& store;
    UsageSeeds& seeds;
    WindowSystem& windows;
    AppSource appSource;
    FileWatchService* fileWatch = nullptr;
    IconCache* icons = nullptr;
    RatesFetcher* ratesFetcher = nullptr;
  };

  // Held rates older than this are fetched again.
  static constexpr std::chrono::seconds kRatesMaxAge{21600};

  // Rows shown at most, head rows included.
  static constexpr std::size_t kMaxRows = 50;
  // Rows one page key moves the highlight by.
  static constexpr std::int64_t kRowsPerPage = 8;
  // How far (in points) the pointer must have moved since the keyboard or the text placed the
  // highlight before hovering moves it: a pointer resting over the list steals nothing.
  static constexpr double kPointerSlack = 3.0;

  // `calculate` may be empty: then no text is a calculation. Without roles the model only ranks:
  // starting, refreshing and performing do nothing.
  explicit AppModel(Services services, Calculator calculate = {});
  AppModel(Services services, Roles roles, Calculator calculate = {});
  ~AppModel();
  AppModel(const AppModel&) = delete;
  AppModel& operator=(const AppModel&) = delete;

  // Observers are called after each real change of a field, in the order they were added.
  std::size_t addObserver(Observer observer);
  void removeObserver(std::size_t token);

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
  const std::vector<AppEntry>& apps() const { return apps_; }
  void setApps(std::vector<AppEntry> apps);
  const std::vector<Quicklink>& quicklinks() const { return quicklinks_; }
  void setQuicklinks(std::vector<Quicklink> quicklinks);
  const Ranker& ranker() const { return ranker_; }
  void setRanker(Ranker ranker);
  const std::optional<CurrencyRates>& rates() const { return rates_; }
  void setRates(std::optional<CurrencyRates> rates);
  const Insights& insights() const { return insights_; }
  void setInsights(Insights insights);
  const QueryPicks& picks() const { return picks_; }
  void setPicks(QueryPicks picks);

  // Recomputes the rows, the empty state and the highlight. With keepSelection the highlighted
  // row keeps its highlight wherever it moved, if an equal row is still there.
  void refreshResults(bool keepSelection);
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

  // Performs a row: counts the activation, records a launch where the row has a rank key, then
  // launches, opens, moves the window, switches the appearance or copies. Never fails toward the
  // caller; failures are logged.
  void perform(const PaletteItem& item);
  // Pins the highlighted row up (+1) or down (-1) for the current text.
  void nudgeSelection(std::int64_t delta);

  // Indexes the applications and loads every store, then keeps them fresh. Called once.
  void start();
  void loadLaunchHistory();
  void refreshRatesIfStale();
  void warmIcons();
  void watchAppFolders();
  // Rescans in the background; the result replaces `apps` only when it differs.
  void reindex();
  // The folder watcher, while one is running.
  const AppFolderWatcher* appFolders() const { return appFolders_.get(); }

  // The rows for the current text, best first, at most `kMaxRows`.
  std::vector<PaletteItem> computeResults();
  // The quicklinks whose alias is the first word of `text` (already trimmed), in list order.
  std::vector<PaletteItem> quicklinkHits(std::string_view text) const;
  // The launch bonus of `rankKey` at `now`: 0 without history.
  double launchBoost(const std::string& rankKey, WallTime now, double weight) const;

 private:
  AppModel(Services services, std::optional<Roles> roles, Calculator calculate);

  struct Candidate {
    std::int64_t pickOffset;
    double score;
    // Collection order: applications by index, then the other sources' rows in `others_`.
    std::uint32_t order;
  };
  struct OtherRow {
    PaletteItem item;
    std::string title;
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
  const std::string& sortKey(std::uint32_t order);

  void recordLaunch(const std::string& rankKey);
  void applyReindex(std::vector<AppEntry> fresh, MonotonicTime started);
  // Runs `action` on the model if it still exists when called.
  template <class Action>
  auto whileAlive(Action action) {
    return [alive = std::weak_ptr<AppModel*>(self_),
            action = std::move(action)](auto&&... args) mutable {
      if (auto model = alive.lock()) action(**model, std::forward<decltype(args)>(args)...);
    };
  }

  void anchorPointer();
  void setSelection(std::int64_t selection);
  void setResults(std::vector<PaletteItem> results);
  void setShowsEmptyState(bool shows);
  void setPointerAnchor(Point anchor);
  void setFocusToken(std::int64_t token);
  void notify(ModelField field);
  // Stores `value` in `field` and notifies, unless they are already equal.
  template <class T>
  void assign(T& field, T value, ModelField which) {
    if (field == value) return;
    field = std::move(value);
    notify(which);
  }

  Services services_;
  std::optional<Roles> roles_;
  Calculator calculate_;
  // Handed out weakly to callbacks that may outlive the model.
  std::shared_ptr<AppModel*> self_;

  std::string typed_;
  std::int64_t selection_ = 0;
  std::int64_t focusToken_ = 0;
  std::vector<AppEntry> apps_;
  std::vector<Quicklink> quicklinks_;
  Ranker ranker_;
  std::optional<CurrencyRates> rates_;
  Insights insights_;
  QueryPicks picks_;
  std::unique_ptr<AppFolderWatcher> appFolders_;
  Point pointerAnchor_;
  std::vector<PaletteItem> results_;
  bool showsEmptyState_ = false;

  std::vector<std::pair<std::size_t, Observer>> observers_;
  std::size_t nextObserverToken_ = 0;

  // Prepared once per list, so a keystroke only scores.
  AppMatchTable appTable_;
  std::vector<FuzzyText> quicklinkMatches_;
  TitleOrder titleOrder_;
  // Title sort keys, made when a tie first needs them: by application index, and by title for
  // the few rows of the other sources.
  std::vector<std::string> appSortKeys_;
  std::unordered_map<std::string, std::string> otherSortKeys_;

  // Reused between keystrokes.
  std::vector<Candidate> candidates_;
  std::vector<OtherRow> others_;
  std::vector<std::pair<std::uint32_t, std::int64_t>> appPicks_;
};

}  // namespace orvik
