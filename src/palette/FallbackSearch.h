#pragma once

#include <optional>
#include <string>

#include "stores/Quicklink.h"

namespace orvik {

// A search for the whole typed text, offered when nothing else matches: on the web with the
// user's search engine, or with one of the quicklinks the user marked as a fallback. A plain
// value.
struct FallbackSearch {
  // The quicklink searched with; none for the web search.
  std::optional<Quicklink> link;
  // The web search's URL template, "{query}" where the text goes; unused with a quicklink.
  std::string engine;
  // What was typed, trimmed.
  std::string text;

  bool operator==(const FallbackSearch&) const = default;
};

// What is searched, as the row names it: "the web", or the quicklink's name (its alias when it has
// no name).
std::string searchedName(const FallbackSearch& search);
// "Search the web for “TEXT”", "Search NAME for “TEXT”".
std::string fallbackTitle(const FallbackSearch& search);
// The row without its text, "Search the web": what the usage counters keep, since a typed text
// is the user's own business.
std::string fallbackLabel(const FallbackSearch& search);
// What follows "fallback:" in the row's id: "web", or the quicklink's alias, "|" and template.
std::string fallbackKey(const FallbackSearch& search);
// The address the search opens: the text percent-encoded into every "{query}" slot, as a
// quicklink fills it; nothing when the template does not make a URL.
std::optional<std::string> fallbackURL(const FallbackSearch& search);

}  // namespace orvik
