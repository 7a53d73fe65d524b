/*
 * Turns log categories, levels and message formats into text. The logging templates of `Log` check
 * the placeholder count while compiling, then hand the format and its arguments to
 * `formatLogMessage`, which walks both once from left to right.
 */
#include "platform/Log.h"

#include <string>

namespace orvik {

std::string_view categoryName(LogCategory category) {
  switch (category) {
    case LogCategory::app:
      return "app";
    case LogCategory::index:
      return "index";
    case LogCategory::palette:
      return "palette";
    case LogCategory::store:
      return "store";
    case LogCategory::window:
      return "window";
  }
  return "app";
}

std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::debug:
      return "debug";
    case LogLevel::info:
      return "info";
    case LogLevel::error:
      return "error";
  }
  return "info";
}

std::string formatLogMessage(std::string_view format, std::initializer_list<LogArg> args) {
  std::string out;
  out.reserve(format.size());
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Past the end '\0' stands in, so a closing lone brace finds no partner and is copied.
    const char following = i + 1 < format.size() ? format[i + 1] : '\0';
    // Once the arguments run out, "{}" is copied as it stands: "{} of {}" with only 3 gives "3 of
    // {}".
    if (c == '{' && following == '}' && next != args.end()) {
      if (auto* text = std::get_if<std::string>(&next->value)) {
        out += *text;
      } else {
        out += std::to_string(std::get<std::int64_t>(next->value));
      }
      ++next;
      ++i;
      continue;
    }
    // "{{" and "}}" stand for one brace.
    if ((c == '{' || c == '}') && following == c) ++i;
    out += c;
  }
  return out;
}

}  // namespace orvik
