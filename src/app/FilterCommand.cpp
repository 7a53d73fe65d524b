#include "app/FilterCommand.h"

#include <nlohmann/json.hpp>

namespace orvik {

std::variant<FilterRequest, UsageError> parseFilterArguments(const std::vector<std::string>& args) {
  FilterRequest request;
  std::vector<std::string> words;
  bool options = true;
  for (const auto& arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--json") {
      request.json = true;
    } else if (options && (arg == "--help" || arg == "-h")) {
      request.help = true;
    } else if (options && arg.size() > 1 && arg.starts_with("-")) {
      return UsageError{"unknown option " + arg + " for orvik filter"};
    } else {
      words.push_back(arg);
    }
  }
  if (request.help) return request;
  if (words.empty()) return UsageError{"orvik filter needs the text to match"};
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) request.text += ' ';
    request.text += words[i];
  }
  return request;
}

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
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace orvik
