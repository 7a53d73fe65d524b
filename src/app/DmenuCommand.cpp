/*
 * Reads the dmenu arguments, then carries each line's number through the palette as decimal text
 * in the row's `desktopFileID`, which `chosenLine` turns back into an index.
 */
#include "app/DmenuCommand.h"

#include <charconv>

namespace orvik {

std::variant<DmenuRequest, UsageError> parseDmenuArguments(const std::vector<std::string>& args) {
  DmenuRequest request;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      request.help = true;
    } else if (arg == "--prompt" || arg == "-p") {
      // Tested before `++i`, so a trailing "-p" gives an error instead of a read past the end.
      // Otherwise the next argument is taken as it is: "-p --help" sets the prompt to "--help".
      if (i + 1 == args.size()) return UsageError{arg + " needs a text"};
      request.prompt = args[++i];
    } else if (arg.starts_with("--prompt=")) {
      request.prompt = arg.substr(std::string_view("--prompt=").size());
    } else if (arg.starts_with("-")) {
      return UsageError{"unknown option " + arg + " for orvik dmenu"};
    } else {
      return UsageError{"orvik dmenu reads its lines from stdin, not from " + arg};
    }
  }
  return request;
}

std::vector<AppEntry> choicesFromLines(std::span<const std::string_view> lines) {
  std::vector<AppEntry> choices;
  choices.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line(lines[i]);
    choices.push_back({"", line, std::to_string(i), FuzzyText::fold(line)});
  }
  return choices;
}

std::optional<std::size_t> chosenLine(const PaletteItem& row, std::size_t lineCount) {
  const auto* entry = std::get_if<AppEntry>(&row.payload);
  if (!entry) return std::nullopt;
  const std::string& id = entry->desktopFileID;
  std::size_t index = 0;
  auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), index);
  // `from_chars` stops at the first non-digit, so "12a" yields 12 but leaves `end` short of the
  // end and is refused, as are an empty id and an index past the lines.
  if (error != std::errc() || end != id.data() + id.size() || index >= lineCount)
    return std::nullopt;
  return index;
}

}  // namespace orvik
