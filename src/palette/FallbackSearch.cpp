/*
 * Derives a fallback search's wording, key and address from its value, with the absence of `link`
 * selecting the web search throughout.
 */
#include "palette/FallbackSearch.h"

#include "stores/QuicklinkURL.h"

namespace orvik {

std::string searchedName(const FallbackSearch& search) {
  if (!search.link) return "the web";
  return search.link->name.empty() ? search.link->alias : search.link->name;
}

std::string fallbackTitle(const FallbackSearch& search) {
  return "Search " + searchedName(search) + " for \u201c" + search.text + "\u201d";
}

std::string fallbackLabel(const FallbackSearch& search) {
  return "Search " + searchedName(search);
}

// The typed text is left out, so searches for different texts with one quicklink share a key.
std::string fallbackKey(const FallbackSearch& search) {
  if (!search.link) return "web";
  return search.link->alias + "|" + search.link->url;
}

std::optional<std::string> fallbackURL(const FallbackSearch& search) {
  const std::string& url = search.link ? search.link->url : search.engine;
  // Wraps the template in a nameless quicklink so both cases share one resolver.
  return resolvedURL(QuicklinkHit{Quicklink{{}, {}, url}, search.text});
}

}  // namespace orvik
