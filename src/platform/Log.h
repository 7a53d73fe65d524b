#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace orvik {

enum class LogCategory { app, index, palette, store, window };
enum class LogLevel { debug, info, error };

std::string_view categoryName(LogCategory category);
std::string_view levelName(LogLevel level);

// One argument of a log message: text or a signed 64-bit integer.
struct LogArg {
  LogArg(std::string_view text) : value(std::string(text)) {}
  LogArg(const std::string& text) : value(text) {}
  LogArg(const char* text) : value(std::string(text)) {}
  LogArg(int number) : value(static_cast<std::int64_t>(number)) {}
  LogArg(long number) : value(static_cast<std::int64_t>(number)) {}
  LogArg(long long number) : value(static_cast<std::int64_t>(number)) {}
  LogArg(unsigned number) : value(static_cast<std::int64_t>(number)) {}
  LogArg(unsigned long number) : value(static_cast<std::int64_t>(number)) {}
  LogArg(unsigned long long number) : value(static_cast<std::int64_t>(number)) {}
  std::variant<std::string, std::int64_t> value;
};

// The "{}" placeholders in a log format ("{{" and "}}" are literal braces), or -1 when a brace
// stands alone.
constexpr std::ptrdiff_t logPlaceholderCount(std::string_view format) {
  std::ptrdiff_t count = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '{' && c != '}') continue;
    const char next = i + 1 < format.size() ? format[i + 1] : '\0';
    if (c == '{' && next == '}') {
      ++count;
    } else if (c != next) {
      return -1;
    }
    ++i;
  }
  return count;
}

// A log message's text with one "{}" per argument, checked when the call is compiled: a format
// that does not match its arguments does not build, rather than printing a gap at run time.
template <std::size_t ArgumentCount>
class LogFormat {
 public:
  template <std::size_t N>
  consteval LogFormat(const char (&text)[N]) : text_(text, N - 1) {
    if (logPlaceholderCount(text_) != static_cast<std::ptrdiff_t>(ArgumentCount))
      unmatchedPlaceholders();
  }
  std::string_view text() const { return text_; }

 private:
  // Not constexpr: reaching it while compiling is the error the compiler reports.
  static void unmatchedPlaceholders() {}
  std::string_view text_;
};

// `format` with each "{}" replaced by the next of `args`.
std::string formatLogMessage(std::string_view format, std::initializer_list<LogArg> args);

// The system log. Messages are already formatted. Any thread.
class Log {
 public:
  virtual ~Log() = default;
  virtual void write(LogCategory category, LogLevel level, std::string message) = 0;

  // Writes `format` with each "{}" replaced by the next argument: `log.info(LogCategory::index,
  // "Indexed {} apps", count)`.
  template <class... Args>
  void info(LogCategory category, std::type_identity_t<LogFormat<sizeof...(Args)>> format,
            const Args&... args) {
    write(category, LogLevel::info, formatLogMessage(format.text(), {LogArg(args)...}));
  }
  template <class... Args>
  void error(LogCategory category, std::type_identity_t<LogFormat<sizeof...(Args)>> format,
             const Args&... args) {
    write(category, LogLevel::error, formatLogMessage(format.text(), {LogArg(args)...}));
  }
  template <class... Args>
  void debug(LogCategory category, std::type_identity_t<LogFormat<sizeof...(Args)>> format,
             const Args&... args) {
    write(category, LogLevel::debug, formatLogMessage(format.text(), {LogArg(args)...}));
  }
};

}  // namespace orvik
