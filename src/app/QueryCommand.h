#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palette/AppModel.h"
#include "palette/PaletteItem.h"

namespace orvik {

// `orvik query [--json] [--explain] [--verbose] [--providers] TEXT`: the palette's rows for a
// text, printed for people or for scripts, with `--explain` each with why it stands where it
// stands. This part parses the arguments and writes the rows; it runs nothing. Any thread.

struct QueryRequest {
  std::string text;
  bool json = false;
  bool verbose = false;
  bool help = false;
  // The desktop's search providers are asked too, for at most `kProviderWait`.
  bool providers = false;
  // Each row comes with the parts of its place (see `explainedQueryOutput`).
  bool explain = false;
  bool operator==(const QueryRequest&) const = default;
};

// Why the arguments make no request, in one line.
struct UsageError {
  std::string reason;
  bool operator==(const UsageError&) const = default;
};

// The arguments after "query". The words of TEXT may come as several arguments and are joined
// with single spaces; "--" ends the options, so a text may start with a dash.
std::variant<QueryRequest, UsageError> parseQueryArguments(const std::vector<std::string>& args);

// How long `orvik query --providers` waits for the desktop's search providers.
inline constexpr std::chrono::milliseconds kProviderWait{1000};

// The same reading for any command that takes [--json] [--help] TEXT: `command` names it in the
// messages ("orvik filter"), `missingText` is the reason given when no text follows, and
// --verbose, --providers and --explain are options only where `acceptsQueryOptions`.
std::variant<QueryRequest, UsageError> parseTextArguments(const std::vector<std::string>& args,
                                                          std::string_view command,
                                                          std::string_view missingText,
                                                          bool acceptsQueryOptions);

// The output format as a request to the running launcher names it: "plain", "json", "explain"
// or "explain-json".
std::string_view outputFormatName(const QueryRequest& request);
// Sets the request's format from its name; false for a name that is none of them.
bool readOutputFormat(std::string_view name, QueryRequest& request);

// A row's second line as the palette shows it; empty means each row's own subtitle.
using SubtitleOf = std::function<std::optional<std::string>(const PaletteItem&)>;

// One row a line: title, subtitle, kind and id, separated by tabs. Tabs and line breaks inside a
// text become spaces so that every row stays one line.
std::string plainQueryOutput(const std::vector<PaletteItem>& rows, const SubtitleOf& subtitle = {});

// {"query": TEXT, "emptyState": BOOL, "rows": [{"kind", "id", "title", "subtitle" (text or null),
// "copyValue" (calculations only)}]}, followed by a line break. Text that is not valid UTF-8 is
// written with replacement characters.
std::string jsonQueryOutput(const std::string& query, bool emptyState,
                            const std::vector<PaletteItem>& rows, const SubtitleOf& subtitle = {});

// What the command prints for `request` from a model that shows its rows for `request.text`:
// JSON or plain lines, explained or not. A model asked to explain must have been told so
// (`AppModel::setExplaining`) before it ranked.
std::string queryOutput(const QueryRequest& request, const AppModel& model);

// The usage text of the orvik command.
std::string usageText();

}  // namespace orvik
