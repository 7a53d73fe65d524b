#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace orvik {

// One input line that matched, with the score the palette's matcher gave it.
struct RankedLine {
  std::size_t index;  // position in the input, from 0
  double score;
  bool operator==(const RankedLine&) const = default;
};

// Ranks plain lines as the palette ranks its rows, with no launch history and no pins: the
// matcher's score, highest first; equal scores by title order (the line as the title); lines
// equal in both keep their input order. `text` is trimmed and folded as typed text is; an
// empty text matches every line. Lines that do not match are left out.
// Any thread; lines may hold any bytes (invalid UTF-8 is matched as replacement characters).
std::vector<RankedLine> rankLines(std::span<const std::string_view> lines, std::string_view text);

}  // namespace orvik
