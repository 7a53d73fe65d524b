/*
 * Decides which search providers may answer, how many rows each gets and in what order their
 * groups stand. The desktop's switches arrive as a value already read, while Orvik's own are
 * looked up in the defaults at each call. The two verdicts are separate functions and neither
 * consults the other, so a caller that wants both must ask both.
 */
#include "palette/ProviderSwitches.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/TitleOrder.h"

namespace orvik {
namespace {

// Orvik's own switch of one provider lives under this prefix, followed by the provider's id.
constexpr std::string_view kProviderEnabledPrefix = "searchProviderEnabled/";
constexpr double kMaxSearchProviderRows = 10;

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::string providerKey(const SearchProvider& provider) {
  return std::string(kProviderEnabledPrefix) + provider.id;
}

// A setting that reads as on when it has never been written.
bool onUnlessSetOff(const Defaults& defaults, std::string_view key) {
  // stringValue tells a missing key from a stored one, so boolValue decides only where something
  // was written.
  return !defaults.stringValue(key) || defaults.boolValue(key);
}

}  // namespace

bool desktopAllows(const SearchProvider& provider, const DesktopSearchSwitches& switches) {
  if (provider.protocol == ProviderProtocol::krunner) {
    auto entry = switches.krunnerEnabled.find(provider.id);
    // An explicit entry wins both ways: it can turn on a provider that is disabled by default.
    if (entry != switches.krunnerEnabled.end()) return entry->second;
    return !provider.defaultDisabled;
  }
  // Tested before the lists, so it also overrules an app named in `enabled`.
  if (switches.disableExternal) return false;
  if (provider.defaultDisabled) return contains(switches.enabled, provider.desktopId);
  return !contains(switches.disabled, provider.desktopId);
}

bool orvikAllows(const SearchProvider& provider, const Defaults& defaults) {
  return onUnlessSetOff(defaults, providerKey(provider));
}

void setOrvikAllows(const SearchProvider& provider, Defaults& defaults, bool allowed) {
  // On is the default, so only "off" is written down.
  if (allowed)
    defaults.remove(providerKey(provider));
  else
    defaults.setBool(providerKey(provider), false);
}

bool searchProvidersEnabled(const Defaults& defaults) {
  return onUnlessSetOff(defaults, kSearchProvidersEnabledKey);
}

std::size_t searchProviderRows(const Defaults& defaults) {
  auto rows = defaults.doubleValue(kSearchProviderRowsKey);
  // The range is checked before the cast, which is undefined for a double that does not fit. 2.5,
  // 0 and 11 all give the default, and so does NaN, which passes both range tests but differs from
  // its own floor.
  if (!rows || *rows < 1 || *rows > kMaxSearchProviderRows || std::floor(*rows) != *rows)
    return kDefaultSearchProviderRows;
  return static_cast<std::size_t>(*rows);
}

std::vector<SearchProvider> orderedProviders(std::vector<SearchProvider> providers,
                                             const DesktopSearchSwitches& switches) {
  // The largest value, so providers without a place sort after every listed one.
  constexpr std::size_t kUnlisted = std::numeric_limits<std::size_t>::max();
  auto place = [&](const SearchProvider& provider) {
    if (provider.desktopId.empty()) return kUnlisted;
    auto at = std::find(switches.sortOrder.begin(), switches.sortOrder.end(), provider.desktopId);
    return at == switches.sortOrder.end()
               ? kUnlisted
               : static_cast<std::size_t>(at - switches.sortOrder.begin());
  };
  struct Keyed {
    std::size_t place;
    // Worked out once per provider, not again at each comparison of the sort.
    std::string nameKey;
    SearchProvider provider;
  };
  TitleOrder order;
  std::vector<Keyed> keyed;
  keyed.reserve(providers.size());
  // Braces evaluate from left to right, so the place and the sort key are read before the provider
  // is moved from. Keep the move last.
  for (auto& provider : providers)
    keyed.push_back({place(provider), order.sortKey(provider.name), std::move(provider)});
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.place != b.place) return a.place < b.place;
    if (a.nameKey != b.nameKey) return a.nameKey < b.nameKey;
    // std::sort does not keep equal elements in order, so the id settles providers of the same
    // name and the groups do not swap between calls.
    return a.provider.id < b.provider.id;
  });
  providers.clear();
  for (auto& entry : keyed)
    providers.push_back(std::move(entry.provider));
  return providers;
}

}  // namespace orvik
