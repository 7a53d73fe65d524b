/*
 * Sends each log message as one datagram to the journal's Unix socket and, when verbose, also
 * prints it on a console stream. The two outputs are built separately, so a skipped or failed send
 * does not keep the line off the console. The socket is opened once and never connected, so each
 * send carries the address.
 */
#include "system/JournalLog.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace orvik {
namespace {

// Larger entries would need the protocol's file-descriptor form; a log line is never near this.
constexpr std::size_t kMaxMessageBytes = 64 * 1024;

// Syslog severities, where a lower number is more severe; a value outside the enumerators counts
// as info.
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

void appendField(std::string& entry, std::string_view name, std::string_view value) {
  entry += name;
  if (value.find('\n') == std::string_view::npos) {
    entry += '=';
    entry += value;
  } else {
    entry += '\n';
    // Shifting puts the low byte first on any host: "a\nb" gives 3, then seven zero bytes.
    std::uint64_t size = value.size();
    for (int byte = 0; byte < 8; ++byte)
      entry += static_cast<char>((size >> (8 * byte)) & 0xff);
    entry += value;
  }
  entry += '\n';
}

}  // namespace

JournalLog::JournalLog(bool verbose, std::FILE* console, std::string journalSocket)
    : verbose_(verbose),
      console_(console),
      journalSocket_(std::move(journalSocket)),
      socket_(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}

JournalLog::~JournalLog() {
  if (socket_ >= 0) ::close(socket_);
}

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

std::string JournalLog::journalEntry(LogCategory category, LogLevel level,
                                     std::string_view message) {
  std::string entry;
  // Only the journal's copy is cut; the console line keeps the whole message.
  appendField(entry, "MESSAGE", message.substr(0, kMaxMessageBytes));
  appendField(entry, "PRIORITY", std::to_string(priority(level)));
  appendField(entry, "SYSLOG_IDENTIFIER", "orvik");
  appendField(entry, "ORVIK_CATEGORY", categoryName(category));
  return entry;
}

void JournalLog::write(LogCategory category, LogLevel level, std::string message) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The strict comparison leaves at least one byte of the zeroed path as its terminator, since the
  // copy below adds none. A longer path skips the journal.
  if (socket_ >= 0 && journalSocket_.size() < sizeof address.sun_path) {
    std::memcpy(address.sun_path, journalSocket_.data(), journalSocket_.size());
    const std::string entry = journalEntry(category, level, message);
    // No journal (a container, a test) is not an error worth reporting anywhere.
    (void)::sendto(socket_, entry.data(), entry.size(), MSG_NOSIGNAL,
                   reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  if (!verbose_ || !console_) return;
  std::string line = consoleLine(category, level, message);
  // Taken after formatting, so it is held just for the write and flush, which keeps lines from
  // different threads whole.
  std::lock_guard lock(consoleMutex_);
  std::fwrite(line.data(), 1, line.size(), console_);
  std::fflush(console_);
}

}  // namespace orvik
