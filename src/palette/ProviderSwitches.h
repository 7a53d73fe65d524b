#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Defaults.h"
#include "platform/SearchProviders.h"

namespace orvik {

// What the desktop's own settings say about search providers, as last read.
struct DesktopSearchSwitches {
  // GNOME's org.gnome.desktop.search-providers: lists of desktop-file IDs.
  bool disableExternal = false;
  std::vector<std::string> disabled;
  std::vector<std::string> enabled;
  std::vector<std::string> sortOrder;
  // KDE's krunnerrc [Plugins] "<id>Enabled", by plugin id.
  std::map<std::string, bool, std::less<>> krunnerEnabled;

  bool operator==(const DesktopSearchSwitches&) const = default;
};

// Orvik's settings for search providers.
inline constexpr std::string_view kSearchProvidersEnabledKey = "searchProvidersEnabled";
inline constexpr std::string_view kSearchProviderRowsKey = "searchProviderRows";
inline constexpr std::size_t kDefaultSearchProviderRows = 3;

// Whether the desktop's settings let `provider` answer. GNOME: not with disable-external; a
// DefaultDisabled provider only when its app is in `enabled`, any other unless it is in
// `disabled`. KRunner: its "<id>Enabled" entry, else not DefaultDisabled.
bool desktopAllows(const SearchProvider& provider, const DesktopSearchSwitches& switches);

// Orvik's own switch: on unless the user turned this provider off.
bool orvikAllows(const SearchProvider& provider, const Defaults& defaults);
void setOrvikAllows(const SearchProvider& provider, Defaults& defaults, bool allowed);
// Orvik's switch for all providers: on unless set off.
bool searchProvidersEnabled(const Defaults& defaults);
// Rows shown per provider: the setting when it is a whole number from 1 to 10, else 3.
std::size_t searchProviderRows(const Defaults& defaults);

// The providers in the order their groups are shown: those whose app is in GNOME's sort-order
// first, in that order, then the others by name in the user's language order, then by id.
std::vector<SearchProvider> orderedProviders(std::vector<SearchProvider> providers,
                                             const DesktopSearchSwitches& switches);

}  // namespace orvik
