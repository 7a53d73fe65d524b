#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "index/AppEntry.h"
#include "palette/ProviderSwitches.h"
#include "platform/Defaults.h"
#include "platform/SearchProviders.h"

namespace orvik {

// The desktop's search providers as Orvik knows them: those found in the providers' folders,
// with their names and icons, the desktop's switches, and Orvik's own. Fed by the launcher's
// scan and settings readers; read by each palette's search and the settings tab. Main thread.
class ProviderCatalog {
 public:
  using Observer = std::function<void()>;

  explicit ProviderCatalog(Defaults& defaults) : defaults_(defaults) {}
  ProviderCatalog(const ProviderCatalog&) = delete;
  ProviderCatalog& operator=(const ProviderCatalog&) = delete;

  // What the scan found, the first file with each id only. A GNOME provider takes its name and
  // icon from its app's entry among `apps`, else its desktop-file ID stands for the name.
  void setFound(std::vector<SearchProvider> found, const std::vector<AppEntry>& apps);
  void setDesktopSwitches(DesktopSearchSwitches switches);

  // Every provider found, in the order their groups are shown.
  const std::vector<SearchProvider>& providers() const { return providers_; }
  const DesktopSearchSwitches& desktopSwitches() const { return switches_; }
  bool desktopAllows(const SearchProvider& provider) const;
  bool orvikAllows(const SearchProvider& provider) const;
  void setOrvikAllows(const SearchProvider& provider, bool allowed);
  // The providers asked as the user types: all of them switched on by the desktop and by Orvik,
  // none while Orvik's switch for all is off. In group order.
  std::vector<SearchProvider> askedProviders() const;
  std::size_t rowsPerProvider() const { return searchProviderRows(defaults_); }

  // Observers hear of every change of the providers or of a switch.
  std::size_t addObserver(Observer observer);
  void removeObserver(std::size_t token);
  // Orvik's switch for all was changed elsewhere (the settings tab).
  void notifyChanged();

 private:
  void reorder();

  Defaults& defaults_;
  std::vector<SearchProvider> found_;
  std::vector<SearchProvider> providers_;
  DesktopSearchSwitches switches_;
  std::vector<std::pair<std::size_t, Observer>> observers_;
  std::size_t nextToken_ = 0;
};

}  // namespace orvik
