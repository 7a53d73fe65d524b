/*
 * Reads and writes the fallback searches' switch and engine straight in `defaults_`, keeping no
 * copy that could go stale. An engine that was never set reads as an empty text.
 */
#include "settings/FallbackSettings.h"

#include "palette/FallbackRows.h"
#include "settings/SettingsTexts.h"

namespace orvik {

bool FallbackSettings::enabled() const {
  return fallbacksEnabled(defaults_);
}

void FallbackSettings::setEnabled(bool on) {
  defaults_.setBool(FallbackRows::kEnabledKey, on);
}

std::string FallbackSettings::engine() const {
  return defaults_.stringValue(FallbackRows::kSearchURLKey).value_or(std::string());
}

void FallbackSettings::setEngine(std::string_view urlTemplate) {
  if (urlTemplate.empty()) {
    defaults_.remove(FallbackRows::kSearchURLKey);
  } else {
    defaults_.setString(FallbackRows::kSearchURLKey, std::string(urlTemplate));
  }
}

std::string_view FallbackSettings::defaultEngine() {
  return FallbackRows::kDefaultSearchURL;
}

std::optional<std::string_view> FallbackSettings::engineWarning() const {
  // Judges the engine in use, not the result of `engine`, which is empty while the default
  // applies.
  if (canSearch(fallbackSearchURL(defaults_))) return std::nullopt;
  return SettingsTexts::kEngineNeedsSlot;
}

}  // namespace orvik
