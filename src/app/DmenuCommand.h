#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/QueryCommand.h"
#include "index/AppEntry.h"
#include "palette/PaletteItem.h"

namespace orvik {

// `orvik dmenu [--prompt TEXT]`: one of stdin's lines picked in the palette. This part parses
// the arguments and turns lines into rows and back; it shows nothing. Any thread.

struct DmenuRequest {
  std::string prompt;
  bool help = false;
  bool operator==(const DmenuRequest&) const = default;
};

std::variant<DmenuRequest, UsageError> parseDmenuArguments(const std::vector<std::string>& args);

// The lines as rows the palette's model ranks like applications: the line is the name, its
// position the identity, so equal lines stay apart and the matcher sees exactly the line.
std::vector<AppEntry> choicesFromLines(std::span<const std::string_view> lines);

// The position of the line a row stands for; nothing for a row that is not one of the lines.
std::optional<std::size_t> chosenLine(const PaletteItem& row, std::size_t lineCount);

}  // namespace orvik
