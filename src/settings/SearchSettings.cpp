/*
 * Combines two permissions per provider, the desktop's and Orvik's own, into rows ready to draw.
 * The setters hand changes to the catalog or the defaults and do not run onChange_ themselves; the
 * observer registered with the catalog does that. Rows are built afresh on each call, so none are
 * cached here.
 */
#include "settings/SearchSettings.h"

#include <algorithm>

#include "settings/SettingsTexts.h"

namespace orvik {

SearchSettings::SearchSettings(ProviderCatalog& catalog, Defaults& defaults)
    : catalog_(catalog), defaults_(defaults), observer_(catalog.addObserver([this] {
        if (onChange_) onChange_();
      })) {}

SearchSettings::~SearchSettings() {
  // The observer captures this, so it must not outlive the object.
  catalog_.removeObserver(observer_);
}

bool SearchSettings::enabled() const {
  return searchProvidersEnabled(defaults_);
}

void SearchSettings::setEnabled(bool enabled) {
  if (this->enabled() == enabled) return;
  defaults_.setBool(kSearchProvidersEnabledKey, enabled);
  // Sent after the value is stored, so observers that read the switch see the new state.
  catalog_.notifyChanged();
}

std::vector<SearchSettings::Row> SearchSettings::rows() const {
  std::vector<Row> rows;
  for (const auto& provider : catalog_.providers()) {
    Row row;
    row.id = provider.id;
    row.name = provider.name;
    row.iconName = provider.iconName;
    bool gnome = provider.protocol == ProviderProtocol::gnome;
    row.source = gnome ? SettingsTexts::kGnomeProviderSource : SettingsTexts::kKrunnerPluginSource;
    row.switchable = catalog_.desktopAllows(provider);
    // Both must agree: a provider Orvik allows but the desktop turns off shows as off, locked and
    // with a note.
    row.on = row.switchable && catalog_.orvikAllows(provider);
    if (!row.switchable)
      row.note = gnome ? SettingsTexts::kOffInGnomeSettings : SettingsTexts::kOffInKdeSettings;
    rows.push_back(std::move(row));
  }
  return rows;
}

void SearchSettings::setProviderOn(std::string_view id, bool on) {
  const auto& providers = catalog_.providers();
  auto provider = std::find_if(providers.begin(), providers.end(),
                               [&](const SearchProvider& each) { return each.id == id; });
  if (provider == providers.end() || !catalog_.desktopAllows(*provider)) return;
  // A copy: the catalog's list may change while its observers run.
  SearchProvider chosen = *provider;
  catalog_.setOrvikAllows(chosen, on);
}

}  // namespace orvik
