#include "palette/ProviderCatalog.h"

#include <algorithm>

namespace orvik {

void ProviderCatalog::setFound(std::vector<SearchProvider> found,
                               const std::vector<AppEntry>& apps) {
  for (auto& provider : found) {
    if (provider.protocol != ProviderProtocol::gnome) continue;
    auto app = std::find_if(apps.begin(), apps.end(), [&](const AppEntry& entry) {
      return entry.desktopFileID == provider.desktopId;
    });
    if (app != apps.end()) {
      provider.name = app->name;
      provider.appEntryPath = app->path;
    }
    if (provider.name.empty()) provider.name = provider.desktopId;
  }
  found_ = std::move(found);
  reorder();
}

void ProviderCatalog::setDesktopSwitches(DesktopSearchSwitches switches) {
  if (switches == switches_) return;
  switches_ = std::move(switches);
  reorder();
}

bool ProviderCatalog::desktopAllows(const SearchProvider& provider) const {
  return orvik::desktopAllows(provider, switches_);
}

bool ProviderCatalog::orvikAllows(const SearchProvider& provider) const {
  return orvik::orvikAllows(provider, defaults_);
}

void ProviderCatalog::setOrvikAllows(const SearchProvider& provider, bool allowed) {
  orvik::setOrvikAllows(provider, defaults_, allowed);
  notifyChanged();
}

std::vector<SearchProvider> ProviderCatalog::askedProviders() const {
  std::vector<SearchProvider> asked;
  if (!searchProvidersEnabled(defaults_)) return asked;
  for (const auto& provider : providers_) {
    if (desktopAllows(provider) && orvikAllows(provider)) asked.push_back(provider);
  }
  return asked;
}

std::size_t ProviderCatalog::addObserver(Observer observer) {
  observers_.emplace_back(nextToken_, std::move(observer));
  return nextToken_++;
}

void ProviderCatalog::removeObserver(std::size_t token) {
  std::erase_if(observers_, [token](const auto& entry) { return entry.first == token; });
}

void ProviderCatalog::notifyChanged() {
  for (std::size_t i = 0; i < observers_.size(); ++i) {
    auto observer = observers_[i].second;
    observer();
  }
}

void ProviderCatalog::reorder() {
  providers_ = orderedProviders(found_, switches_);
  notifyChanged();
}

}  // namespace orvik
