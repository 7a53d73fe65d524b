#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// The words of `commandLine` as desktop launchers split an Exec line: blanks and newlines
// separate words; single quotes keep everything; double quotes keep everything but let a
// backslash escape '"', '\', '`', '$' and newline; outside quotes a backslash keeps the next
// character and a backslash-newline disappears; '#' after a space or newline (or at the start)
// comments out the rest of the line. Nothing is expanded.
//
// Nothing when a quote is left open, the text ends in a backslash or in a lone '#' that would
// start a comment, or there are no words. The text ends at its first NUL, as a C string would.
std::optional<std::vector<std::string>> splitShellWords(std::string_view commandLine);

}  // namespace orvik
