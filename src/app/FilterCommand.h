#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/QueryCommand.h"
#include "palette/LineRanking.h"

namespace orvik {

// `orvik filter [--json] TEXT`: stdin's lines ranked by the palette's matcher. This part parses
// the arguments, splits the input and writes the result; it reads and writes no files. Any
// thread.

struct FilterRequest {
  std::string text;
  bool json = false;
  bool help = false;
  bool operator==(const FilterRequest&) const = default;
};

// The arguments after "filter". As for `orvik query`, the words of TEXT may come as several
// arguments, joined with single spaces, and "--" ends the options.
std::variant<FilterRequest, UsageError> parseFilterArguments(const std::vector<std::string>& args);

// The lines of `input`: split at line feeds, each without a carriage return that ends it. A
// last line without a line feed counts; an input that ends with one has no empty line after it.
std::vector<std::string_view> splitLines(std::string_view input);

// The matching lines, best first, each as it came in without its line end, followed by a line
// feed.
std::string plainFilterOutput(std::span<const std::string_view> lines,
                              std::span<const RankedLine> ranked);

// {"query": TEXT, "rows": [{"line", "index" (from 0), "score"}]}, followed by a line break.
// Bytes that are not valid UTF-8 are written as replacement characters.
std::string jsonFilterOutput(std::string_view query, std::span<const std::string_view> lines,
                             std::span<const RankedLine> ranked);

}  // namespace orvik
