#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace orvik {

// A regular expression that installed files give Orvik to test typed text against (KRunner's
// X-Plasma-Runner-Match-Regex), in the Perl-like syntax those files are written for. Matching
// is bounded: a pattern that backtracks without end (say "(a*)*b") gives up after a few
// milliseconds' worth of steps instead of freezing the palette at a keystroke. Any thread; one
// object is not for two threads at once.
class MatchPattern {
 public:
  // Nothing when `source` is not a valid pattern.
  static std::optional<MatchPattern> compile(std::string_view source);

  MatchPattern(MatchPattern&&) noexcept;
  MatchPattern& operator=(MatchPattern&&) noexcept;
  ~MatchPattern();

  // Whether the pattern matches somewhere in `text` (UTF-8). Nothing when the matching gave up
  // (its step limit) or failed: the caller decides what an unknown answer means.
  std::optional<bool> search(std::string_view text) const;

 private:
  struct Compiled;
  explicit MatchPattern(std::unique_ptr<Compiled> compiled);
  std::unique_ptr<Compiled> compiled_;
};

}  // namespace orvik
