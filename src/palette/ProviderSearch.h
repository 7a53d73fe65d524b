#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "palette/ProviderCatalog.h"
#include "platform/Log.h"
#include "platform/SearchProviders.h"
#include "text/MatchPattern.h"

namespace orvik {

class AppModel;

// Asks the desktop's search providers about each text typed into one palette, and hands their
// answers to the model as late groups, one per provider, after the ranked rows. Only the
// answers to the current text are kept; a provider that fails gives nothing for that text, is
// logged once per cause, and is asked again at the next text. Main thread.
class ProviderSearch {
 public:
  struct Roles {
    SearchProviders& providers;
    Log& log;
  };

  // Each call to a provider gets this long.
  static constexpr std::chrono::milliseconds kTimeLimit{500};
  // Until a provider has answered once, its calls get this long instead: D-Bus starts it on the
  // first call, and a GTK app takes most of a second to start (gnome-calculator's provider,
  // measured), so the short limit would lose every text typed while it starts.
  static constexpr std::chrono::milliseconds kStartTimeLimit{5000};

  // Starts following the model's text. Both must outlive the search.
  ProviderSearch(AppModel& model, ProviderCatalog& catalog, Roles roles);
  ~ProviderSearch();
  ProviderSearch(const ProviderSearch&) = delete;
  ProviderSearch& operator=(const ProviderSearch&) = delete;

  // The palette hid: nothing asked is wanted any more.
  void stop();
  // Whether every provider asked about the current text has answered or failed.
  bool settled() const { return waiting_ == 0; }
  // Runs `done` once, when the current text is settled (at once if it is).
  void whenSettled(std::function<void()> done);

 private:
  void ask(const std::string& text);
  // Forgets the searches under way: their answers will be dropped.
  void drop();
  bool wants(const SearchProvider& provider, const std::string& text);
  void takeCatalog();
  void take(std::size_t generation, std::size_t place, const SearchProvider& provider,
            const std::string& text, ProviderAnswer answer);
  void settle();

  AppModel& model_;
  ProviderCatalog& catalog_;
  Roles roles_;
  std::size_t observer_;
  std::size_t catalogObserver_;
  // The catalog's asked providers and rows per provider, taken when it changes rather than at
  // every keystroke.
  std::vector<std::shared_ptr<const SearchProvider>> asked_;
  std::size_t rowsPerProvider_ = 0;

  std::size_t generation_ = 0;
  std::size_t waiting_ = 0;
  std::vector<TaskHandle> calls_;
  std::vector<std::function<void()>> settledWaiters_;
  // The providers that have answered since Orvik started.
  std::set<std::string, std::less<>> answered_;
  // Each provider's failure causes already logged.
  std::set<std::pair<std::string, ProviderFailure>> logged_;
  // KRunner's match patterns, compiled once per provider and pattern.
  std::map<std::string, std::pair<std::string, std::optional<MatchPattern>>> patterns_;
  // Handed out weakly to answers that may come after the search is gone.
  std::shared_ptr<ProviderSearch*> self_;
};

}  // namespace orvik
