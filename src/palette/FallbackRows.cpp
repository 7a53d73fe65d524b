/*
 * Turns the typed text into search rows: `rowsFor` reads the settings through the two helper
 * functions and uses `canSearch` to drop templates that have no place for the text.
 */
#include "palette/FallbackRows.h"

#include "stores/QuicklinkURL.h"

namespace orvik {

// Tests first whether the key exists, because an unset one must mean on; a stored value then
// decides through `boolValue`.
bool fallbacksEnabled(const Defaults& defaults) {
  return !defaults.stringValue(FallbackRows::kEnabledKey) ||
         defaults.boolValue(FallbackRows::kEnabledKey);
}

std::string fallbackSearchURL(const Defaults& defaults) {
  auto configured = defaults.stringValue(FallbackRows::kSearchURLKey);
  if (!configured || configured->empty()) return std::string(FallbackRows::kDefaultSearchURL);
  return *configured;
}

bool canSearch(std::string_view urlTemplate) {
  return urlTemplate.find(kQueryPlaceholder) != std::string_view::npos;
}

std::vector<PaletteItem> FallbackRows::rowsFor(std::string_view text,
                                               const std::vector<Quicklink>& quicklinks) const {
  std::vector<PaletteItem> rows;
  if (!fallbacksEnabled(defaults_)) return rows;
  // No link marks the web search; the quicklink rows below leave the engine empty instead.
  if (auto engine = fallbackSearchURL(defaults_); canSearch(engine))
    rows.push_back({FallbackSearch{std::nullopt, std::move(engine), std::string(text)}});
  for (const auto& link : quicklinks) {
    if (link.fallback && canSearch(link.url))
      rows.push_back({FallbackSearch{link, {}, std::string(text)}});
  }
  return rows;
}

}  // namespace orvik
