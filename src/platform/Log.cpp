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
  static constexpr std::string_view kDirectives[] = {"%{public}s", "%lld", "%ld", "%d", "%s"};
  std::string out;
  auto next = args.begin();
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    if (format.substr(i, 2) == "%%") {
      out += '%';
      i += 2;
      continue;
    }
    bool matched = false;
    for (auto directive : kDirectives) {
      if (format.substr(i, directive.size()) != directive) continue;
      matched = true;
      i += directive.size();
      if (next == args.end()) {
        out += "(missing)";
        break;
      }
      if (auto* text = std::get_if<std::string>(&next->value)) {
        out += *text;
      } else {
        out += std::to_string(std::get<std::int64_t>(next->value));
      }
      ++next;
      break;
    }
    if (!matched) out += format[i++];
  }
  return out;
}

void Log::info(LogCategory category, std::string_view format, std::initializer_list<LogArg> args) {
  write(category, LogLevel::info, formatLogMessage(format, args));
}
void Log::error(LogCategory category, std::string_view format, std::initializer_list<LogArg> args) {
  write(category, LogLevel::error, formatLogMessage(format, args));
}
void Log::debug(LogCategory category, std::string_view format, std::initializer_list<LogArg> args) {
  write(category, LogLevel::debug, formatLogMessage(format, args));
}

}  // namespace orvik
