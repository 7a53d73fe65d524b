#include "palette/ProviderSwitches.h"

#include <algorithm>

namespace orvik {

bool desktopAllows(const SearchProvider& provider, const DesktopSearchSwitches& switches) {
  auto listed = [](const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  };
  if (provider.protocol == ProviderProtocol::gnome) {
    if (switches.disableExternal) return false;
    if (provider.defaultDisabled) return listed(switches.enabled, provider.desktopId);
    return !listed(switches.disabled, provider.desktopId);
  }
  auto entry = switches.krunnerEnabled.find(provider.id);
  if (entry != switches.krunnerEnabled.end()) return entry->second;
  return !provider.defaultDisabled;
}

namespace {
std::string switchKey(const SearchProvider& provider) {
  return "searchProviderEnabled/" + provider.id;
}
}  // namespace

bool orvikAllows(const SearchProvider& provider, const Defaults& defaults) {
  return !defaults.stringValue(switchKey(provider)) || defaults.boolValue(switchKey(provider));
}

void setOrvikAllows(const SearchProvider& provider, Defaults& defaults, bool allowed) {
  defaults.setBool(switchKey(provider), allowed);
}

bool searchProvidersEnabled(const Defaults& defaults) {
  return !defaults.stringValue(kSearchProvidersEnabledKey) ||
         defaults.boolValue(kSearchProvidersEnabledKey);
}

std::size_t searchProviderRows(const Defaults& defaults) {
  auto rows = defaults.doubleValue(kSearchProviderRowsKey);
  if (!rows || *rows < 1 || *rows > 10 || *rows != static_cast<double>(static_cast<int>(*rows)))
    return kDefaultSearchProviderRows;
  return static_cast<std::size_t>(*rows);
}

std::vector<SearchProvider> orderedProviders(std::vector<SearchProvider> providers,
                                             const DesktopSearchSwitches& switches) {
  auto rank = [&](const SearchProvider& p) {
    auto at = std::find(switches.sortOrder.begin(), switches.sortOrder.end(), p.desktopId);
    return p.desktopId.empty() ? switches.sortOrder.size()
                               : std::size_t(at - switches.sortOrder.begin());
  };
  std::stable_sort(providers.begin(), providers.end(), [&](const auto& a, const auto& b) {
    auto ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb;
    if (a.name != b.name) return a.name < b.name;
    return a.id < b.id;
  });
  return providers;
}

}  // namespace orvik
