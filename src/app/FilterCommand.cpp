/*
 * Reads the filter arguments through the parser shared with the query command, cuts the input into
 * lines and prints the ranked ones. A `RankedLine` holds only an index, so both writers need the
 * same `lines` that were ranked.
 */
#include "app/FilterCommand.h"

#include <nlohmann/json.hpp>

namespace orvik {

std::variant<FilterRequest, UsageError> parseFilterArguments(const std::vector<std::string>& args) {
  auto parsed = parseTextArguments(args, "orvik filter", "the text to match", false);
  if (const auto* error = std::get_if<UsageError>(&parsed)) return *error;
  const auto& request = std::get<QueryRequest>(parsed);
  return FilterRequest{.text = request.text, .json = request.json, .help = request.help};
}

// The views point into `input`, whose buffer must outlive them. For "a\r\nb" the first pass finds
// the feed at 2, stores "a" and moves to 3; the second finds none, stores "b" and sets `start` to
// 5, past the size, which ends the loop.
std::vector<std::string_view> splitLines(std::string_view input) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string plainFilterOutput(std::span<const std::string_view> lines,
                              std::span<const RankedLine> ranked) {
  std::size_t size = 0;
  for (const auto& line : ranked)
    size += lines[line.index].size() + 1;
  std::string out;
  out.reserve(size);
  for (const auto& line : ranked) {
    out += lines[line.index];
    out += '\n';
  }
  return out;
}

std::string jsonFilterOutput(std::string_view query, std::span<const std::string_view> lines,
                             std::span<const RankedLine> ranked) {
  auto rows = nlohmann::ordered_json::array();
  for (const auto& line : ranked) {
    rows.push_back(
        {{"line", std::string(lines[line.index])}, {"index", line.index}, {"score", line.score}});
  }
  nlohmann::ordered_json document = {{"query", std::string(query)}, {"rows", std::move(rows)}};
  // With the default handler `dump` would throw on invalid UTF-8.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace orvik
