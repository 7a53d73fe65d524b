#pragma once

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/Log.h"

namespace orvik {

// The system journal (identifier "orvik", the category in ORVIK_CATEGORY), and with `verbose`
// one line per message on `console` as well. Any thread.
//
// Speaks journald's native datagram protocol itself rather than through libsystemd, which would
// cost the short commands a handful of shared libraries at every start.
class JournalLog : public Log {
 public:
  static constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

  explicit JournalLog(bool verbose, std::FILE* console = stderr,
                      std::string journalSocket = kJournalSocket);
  ~JournalLog() override;
  JournalLog(const JournalLog&) = delete;
  JournalLog& operator=(const JournalLog&) = delete;

  void write(LogCategory category, LogLevel level, std::string message) override;

  // The console form: "orvik[index] info: Indexed 3 apps in 12 ms".
  static std::string consoleLine(LogCategory category, LogLevel level, const std::string& message);

  // One journal entry in the native protocol's form: "NAME=value\n" per field, or, for a value
  // holding a line break, "NAME\n", its length as 64-bit little-endian, the value and "\n".
  static std::string journalEntry(LogCategory category, LogLevel level, std::string_view message);

 private:
  bool verbose_;
  std::FILE* console_;
  std::string journalSocket_;
  int socket_ = -1;  // opened at construction; -1 where the journal cannot be reached
  std::mutex consoleMutex_;
};

}  // namespace orvik
