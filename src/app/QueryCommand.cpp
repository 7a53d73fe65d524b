/*
 * Turns command-line words into a `QueryRequest` and a model's rows into printed text.
 * `parseTextArguments` does the reading, with a flag that switches on the options only the query
 * command has. `queryOutput` picks the writer: explained requests go to `explainedQueryOutput`,
 * the others to the JSON or plain writer with a subtitle function bound to the model. The format
 * names carry the explain and json flags as text and back.
 */
#include "app/QueryCommand.h"

#include <nlohmann/json.hpp>

#include "app/QueryExplanation.h"

namespace orvik {
namespace {

std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

std::optional<std::string> subtitleFor(const PaletteItem& row, const SubtitleOf& subtitle) {
  // An empty `std::function` tests false, and calling it would throw, so the row's own subtitle
  // stands in.
  return subtitle ? subtitle(row) : row.subtitle();
}

}  // namespace

std::variant<QueryRequest, UsageError> parseQueryArguments(const std::vector<std::string>& args) {
  return parseTextArguments(args, "orvik query", "the text to look up", true);
}

std::variant<QueryRequest, UsageError> parseTextArguments(const std::vector<std::string>& args,
                                                          std::string_view command,
                                                          std::string_view missingText,
                                                          bool acceptsQueryOptions) {
  QueryRequest request;
  std::vector<std::string> words;
  bool options = true;
  for (const auto& arg : args) {
    if (options && arg == "--") {
      // Only the first "--" is dropped; later arguments, a second "--" among them, are words. "a
      // -- --json" gives the text "a --json" and leaves `json` false.
      options = false;
    } else if (options && arg == "--json") {
      request.json = true;
    } else if (options && acceptsQueryOptions && arg == "--verbose") {
      request.verbose = true;
    } else if (options && acceptsQueryOptions && arg == "--providers") {
      request.providers = true;
    } else if (options && acceptsQueryOptions && arg == "--explain") {
      request.explain = true;
    } else if (options && (arg == "--help" || arg == "-h")) {
      // Parsing goes on after the help flag, so an unknown option further along is still an error.
      request.help = true;
    } else if (options && arg.size() > 1 && arg.starts_with("-")) {
      return UsageError{"unknown option " + arg + " for " + std::string(command)};
    } else {
      words.push_back(arg);
    }
  }
  // Help comes before the check for words, since it needs no text. `text` stays empty then, even
  // if words were given.
  if (request.help) return request;
  // This counts arguments, not characters: a single empty argument passes and makes an empty text.
  if (words.empty()) return UsageError{std::string(command) + " needs " + std::string(missingText)};
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) request.text += ' ';
    request.text += words[i];
  }
  return request;
}

std::string_view outputFormatName(const QueryRequest& request) {
  if (request.explain) return request.json ? "explain-json" : "explain";
  return request.json ? "json" : "plain";
}

// Tries the four flag combinations against `outputFormatName`, so the names are spelt in one place
// only. "explain-json" matches on the last try, with both flags true. Other fields of `request`
// are left alone, and an unknown name changes nothing.
bool readOutputFormat(std::string_view name, QueryRequest& request) {
  for (const bool explain : {false, true}) {
    for (const bool json : {false, true}) {
      QueryRequest format;
      format.explain = explain;
      format.json = json;
      if (outputFormatName(format) != name) continue;
      request.explain = explain;
      request.json = json;
      return true;
    }
  }
  return false;
}

std::string plainQueryOutput(const std::vector<PaletteItem>& rows, const SubtitleOf& subtitle) {
  std::string out;
  for (const auto& row : rows) {
    out += oneLine(row.title());
    out += '\t';
    // A missing subtitle becomes an empty field, so the row keeps its three tabs and scripts can
    // count on the columns.
    out += oneLine(subtitleFor(row, subtitle).value_or(""));
    out += '\t';
    out += rawValue(row.kind());
    out += '\t';
    out += oneLine(row.id());
    out += '\n';
  }
  return out;
}

std::string jsonQueryOutput(const std::string& query, bool emptyState,
                            const std::vector<PaletteItem>& rows, const SubtitleOf& subtitle) {
  auto list = nlohmann::ordered_json::array();
  for (const auto& row : rows) {
    // The subtitle starts as null and is replaced only when there is one, so the key is present in
    // every row and keeps its place in the order.
    nlohmann::ordered_json object = {
        {"kind", rawValue(row.kind())},
        {"id", row.id()},
        {"title", row.title()},
        {"subtitle", nullptr},
    };
    if (auto shown = subtitleFor(row, subtitle)) object["subtitle"] = *shown;
    // A conversion still waiting for its rates has nothing to copy.
    if (const auto* calculation = std::get_if<Calculation>(&row.payload);
        calculation && !calculation->awaitsRates)
      object["copyValue"] = calculation->copyValue;
    list.push_back(std::move(object));
  }
  nlohmann::ordered_json document = {{"query", query}, {"emptyState", emptyState}, {"rows", list}};
  // Titles and ids may hold invalid UTF-8, on which the default handler makes `dump` throw.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string queryOutput(const QueryRequest& request, const AppModel& model) {
  // Explaining is decided first because that writer handles both JSON and plain text itself and
  // asks the model for subtitles directly.
  if (request.explain) return explainedQueryOutput(request.text, request.json, model);
  // The lambda holds `model` by reference, which is enough because it is used only during this
  // call.
  SubtitleOf subtitle = [&model](const PaletteItem& row) { return model.subtitle(row); };
  return request.json
             ? jsonQueryOutput(request.text, model.showsEmptyState(), model.results(), subtitle)
             : plainQueryOutput(model.results(), subtitle);
}

std::string usageText() {
  return "Usage: orvik [--verbose | COMMAND]\n"
         "\n"
         "Orvik is a keyboard launcher. Without a command it starts the launcher: the palette\n"
         "and its global shortcut (--verbose also writes the log to stderr).\n"
         "\n"
         "Commands:\n"
         "  toggle                      show or hide the running launcher's palette\n"
         "  settings [TAB]              open the settings window at TAB (general, quicklinks,\n"
         "                              search, insights or about), starting Orvik if needed\n"
         "  query [--json] [--explain] [--verbose] [--providers] TEXT\n"
         "                              print the palette's rows for TEXT, best first\n"
         "                              (title, subtitle, kind and id, tab-separated;\n"
         "                              --json for scripts, --verbose to log to stderr;\n"
         "                              a running launcher answers at once; --providers\n"
         "                              adds the desktop's search providers' rows,\n"
         "                              waiting up to a second for them); --explain\n"
         "                              shows why each row stands where it stands: its\n"
         "                              pin, its score as the fuzzy match's rules (the\n"
         "                              matched characters in [brackets]) plus its launch\n"
         "                              bonus, and its kind's place\n"
         "  filter [--json] TEXT        print stdin's lines that match TEXT, best first\n"
         "  dmenu [--prompt TEXT]       pick one of stdin's lines in the palette and print it\n"
         "                              (exit status 1 on Escape)\n"
         "\n"
         "Options:\n"
         "  -h, --help                  show this help\n"
         "  --version                   show the version\n";
}

}  // namespace orvik
