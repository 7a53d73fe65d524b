#pragma once

#include <cstdio>
#include <mutex>

#include "platform/Log.h"

namespace orvik {

// The system journal (identifier "orvik", the category in ORVIK_CATEGORY), and with `verbose`
// one line per message on `console` as well. Any thread.
class JournalLog : public Log {
 public:
  explicit JournalLog(bool verbose, std::FILE* console = stderr);
  void write(LogCategory category, LogLevel level, std::string message) override;

  // The console form: "orvik[index] info: Indexed 3 apps in 12 ms".
  static std::string consoleLine(LogCategory category, LogLevel level, const std::string& message);

 private:
  bool verbose_;
  std::FILE* console_;
  std::mutex consoleMutex_;
};

}  // namespace orvik
