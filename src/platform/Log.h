#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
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
  LogArg(unsigned long number) : value(static_cast<std::int64_t>(number)) {}
  LogArg(unsigned long long number) : value(static_cast<std::int64_t>(number)) {}
  std::variant<std::string, std::int64_t> value;
};

// The system log. Messages are already formatted. Any thread.
class Log {
 public:
  virtual ~Log() = default;
  virtual void write(LogCategory category, LogLevel level, std::string message) = 0;

  // Formats `format` with printf-style directives as the log texts are written:
  // "%{public}s" and "%s" take a string, "%ld", "%lld" and "%d" an integer, "%%" a percent sign.
  void info(LogCategory category, std::string_view format, std::initializer_list<LogArg> args = {});
  void error(LogCategory category, std::string_view format,
             std::initializer_list<LogArg> args = {});
  void debug(LogCategory category, std::string_view format,
             std::initializer_list<LogArg> args = {});
};

std::string formatLogMessage(std::string_view format, std::initializer_list<LogArg> args);

}  // namespace orvik
