#include "system/JournalLog.h"

#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

#include <string>

namespace orvik {
namespace {

int priority(LogLevel level) {
  switch (level) {
    case LogLevel::debug:
      return 7;
    case LogLevel::info:
      return 6;
    case LogLevel::error:
      return 3;
  }
  return 6;
}

}  // namespace

JournalLog::JournalLog(bool verbose, std::FILE* console) : verbose_(verbose), console_(console) {}

std::string JournalLog::consoleLine(LogCategory category, LogLevel level,
                                    const std::string& message) {
  std::string line = "orvik[";
  line += categoryName(category);
  line += "] ";
  line += levelName(level);
  line += ": ";
  line += message;
  line += '\n';
  return line;
}

void JournalLog::write(LogCategory category, LogLevel level, std::string message) {
  std::string categoryText(categoryName(category));
  // Messages carry outside text (names, URLs), so they only ever travel as arguments.
  sd_journal_send("MESSAGE=%s", message.c_str(), "PRIORITY=%i", priority(level),
                  "SYSLOG_IDENTIFIER=orvik", "ORVIK_CATEGORY=%s", categoryText.c_str(), nullptr);
  if (!verbose_ || !console_) return;
  std::string line = consoleLine(category, level, message);
  std::lock_guard lock(consoleMutex_);
  std::fwrite(line.data(), 1, line.size(), console_);
  std::fflush(console_);
}

}  // namespace orvik
