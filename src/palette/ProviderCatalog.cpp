/*
 * Keeps the found search providers twice: as the scan gave them, and sorted for display, rebuilt
 * when the found list or the desktop's sort order changes. The setters return early when nothing
 * differs, so a repeated scan or settings read does not call the observers. Orvik's own switches
 * are not held here but read from the defaults at each question, so a change made elsewhere needs
 * only notifyChanged().
 */
#include "palette/ProviderCatalog.h"

#include <algorithm>
#include <set>

namespace orvik {

void ProviderCatalog::setFound(std::vector<SearchProvider> found,
                               const std::vector<AppEntry>& apps) {
  std::vector<SearchProvider> named;
  named.reserve(found.size());
  std::set<std::string, std::less<>> ids;
  for (auto& provider : found) {
    if (!ids.insert(provider.id).second) continue;
    if (provider.protocol == ProviderProtocol::gnome) {
      auto app = std::find_if(apps.begin(), apps.end(), [&](const AppEntry& entry) {
        return entry.desktopFileID == provider.desktopId;
      });
      // The app's entry stands for its icon: the icon provider reads the entry's Icon.
      provider.name = app != apps.end() ? app->name : provider.desktopId;
      provider.iconName = app != apps.end() ? app->path : std::string();
    }
    named.push_back(std::move(provider));
  }
  // Compared after names and icons are filled in, so an app that was merely renamed counts as a
  // change. The comparison needs the scan's order, which is why found_ is kept beside the sorted
  // providers_.
  if (named == found_) return;
  found_ = std::move(named);
  reorder();
  notifyChanged();
}

void ProviderCatalog::setDesktopSwitches(DesktopSearchSwitches switches) {
  if (switches == switches_) return;
  bool orderChanged = switches.sortOrder != switches_.sortOrder;
  switches_ = std::move(switches);
  // Sorting comes before notifying, because observers read providers_ through askedProviders().
  if (orderChanged) reorder();
  notifyChanged();
}

bool ProviderCatalog::desktopAllows(const SearchProvider& provider) const {
  return orvik::desktopAllows(provider, switches_);
}

bool ProviderCatalog::orvikAllows(const SearchProvider& provider) const {
  return orvik::orvikAllows(provider, defaults_);
}

void ProviderCatalog::setOrvikAllows(const SearchProvider& provider, bool allowed) {
  if (orvikAllows(provider) == allowed) return;
  orvik::setOrvikAllows(provider, defaults_, allowed);
  notifyChanged();
}

std::vector<SearchProvider> ProviderCatalog::askedProviders() const {
  std::vector<SearchProvider> asked;
  if (!searchProvidersEnabled(defaults_)) return asked;
  for (const auto& provider : providers_)
    if (desktopAllows(provider) && orvikAllows(provider)) asked.push_back(provider);
  return asked;
}

std::size_t ProviderCatalog::addObserver(Observer observer) {
  observers_.emplace_back(nextToken_, std::move(observer));
  // Tokens count up and are not handed out again, so removing an old one twice cannot drop a later
  // observer.
  return nextToken_++;
}

void ProviderCatalog::removeObserver(std::size_t token) {
  std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

void ProviderCatalog::notifyChanged() {
  // An observer may add or remove observers while it runs; each one present now hears once.
  auto observers = observers_;
  for (const auto& [token, observer] : observers) {
    // Looked up in the live list, since an observer called earlier in this round may have removed
    // this one.
    bool stillThere =
        std::any_of(observers_.begin(), observers_.end(),
                    [token = token](const auto& entry) { return entry.first == token; });
    if (stillThere) observer();
  }
}

void ProviderCatalog::reorder() {
  providers_ = orderedProviders(found_, switches_);
}

}  // namespace orvik
