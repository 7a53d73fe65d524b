#pragma once

#include <string>

namespace orvik {

// A user's quicklink: typing `alias` offers `url`, whose "{query}" slots take the rest of the text.
struct Quicklink {
  std::string alias;
  std::string name;
  std::string url;  // the template, as the user typed it
  // Offered with the whole typed text when nothing else matches; only a template with a slot
  // can take the text.
  bool fallback = false;
  bool operator==(const Quicklink&) const = default;
};

// A quicklink matched in the palette, with the text typed after its alias (may be empty).
struct QuicklinkHit {
  Quicklink link;
  std::string query;
  bool operator==(const QuicklinkHit&) const = default;
};

}  // namespace orvik
