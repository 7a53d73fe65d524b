#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "palette/PaletteItem.h"
#include "platform/Defaults.h"
#include "stores/Quicklink.h"

namespace orvik {

// The searches the palette offers for a text that matches nothing useful: the web search with
// the engine of the setting `fallbackSearchURL`, then each quicklink marked as a fallback, in
// list order. The setting `fallbacksEnabled` (on unless set) turns them all off. Both settings
// are read at every text, so a change shows at the next keystroke. Main thread.
class FallbackRows {
 public:
  static constexpr std::string_view kEnabledKey = "fallbacksEnabled";
  static constexpr std::string_view kSearchURLKey = "fallbackSearchURL";
  static constexpr std::string_view kDefaultSearchURL = "https://duckduckgo.com/?q={query}";

  // The reference must outlive this.
  explicit FallbackRows(Defaults& defaults) : defaults_(defaults) {}

  // The rows for `text` (trimmed, not empty). A template without a "{query}" slot could not carry
  // the text, so neither the engine nor a quicklink without one is offered.
  std::vector<PaletteItem> rowsFor(std::string_view text,
                                   const std::vector<Quicklink>& quicklinks) const;

 private:
  Defaults& defaults_;
};

// Whether the fallbacks are offered: the setting, on where it was never set.
bool fallbacksEnabled(const Defaults& defaults);
// The web search's URL template: the setting, or the default where it is unset or empty.
std::string fallbackSearchURL(const Defaults& defaults);
// Whether a template can take the typed text.
bool canSearch(std::string_view urlTemplate);

}  // namespace orvik
