/*
 * Checks the log's two outputs from the receiving end: datagrams sent to a journal socket and
 * lines written to a console stream. JournalStandIn binds a Unix socket in a temporary folder, the
 * log is given that path, and receive() splits one datagram into a field map to compare. Console
 * tests pass a std::tmpfile() stream and read it back. The socket has to be bound before anything
 * is logged to it.
 */
#include "system/JournalLog.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace orvik {
namespace {

using testing::TempDir;

// A datagram socket standing where the journal listens, as journald binds its own.
class JournalStandIn {
 public:
  // The path and its closing NUL must fit in sun_path, 108 bytes on Linux. The bind result is kept
  // for the test to assert, because gtest's ASSERT macros can't be used in a constructor.
  explicit JournalStandIn(std::string path) : path_(std::move(path)) {
    socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    bound_ = ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    // An entry that never comes fails the test instead of holding it until ctest gives up.
    timeval deadline{.tv_sec = 30, .tv_usec = 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof deadline);
  }
  ~JournalStandIn() { ::close(socket_); }
  bool bound() const { return bound_; }
  const std::string& path() const { return path_; }

  // The fields of the next entry, waiting up to thirty seconds; none when nothing came.
  std::map<std::string, std::string> receive() const {
    // One recv() takes one whole datagram; a longer one would lose its tail.
    std::string buffer(256 * 1024, '\0');
    ssize_t got = ::recv(socket_, buffer.data(), buffer.size(), 0);
    std::map<std::string, std::string> fields;
    if (got <= 0) return fields;
    std::string_view rest(buffer.data(), static_cast<std::size_t>(got));
    // A field comes in one of two forms. NAME=value ends at the newline; a value with line breaks
    // is sent as NAME alone on a line, then an eight-byte length, the value and a newline. An =
    // before the newline tells the first form. With no = left, find() gives npos, which is not
    // below end.
    while (!rest.empty()) {
      auto end = rest.find('\n');
      auto equals = rest.find('=');
      if (equals < end) {
        fields[std::string(rest.substr(0, equals))] =
            std::string(rest.substr(equals + 1, end - equals - 1));
        rest.remove_prefix(end + 1);
        continue;
      }
      std::string name(rest.substr(0, end));
      rest.remove_prefix(end + 1);
      std::uint64_t size = 0;
      // The length is little-endian. The message "Name=first", newline, "PRIORITY=0" has 21 bytes,
      // so 21 comes first, then seven zero bytes, and 8 + 21 + 1 = 30 bytes are dropped
      // afterwards.
      for (int byte = 0; byte < 8; ++byte)
        size |= std::uint64_t(static_cast<unsigned char>(rest[byte])) << (8 * byte);
      fields[name] = std::string(rest.substr(8, size));
      rest.remove_prefix(8 + size + 1);
    }
    return fields;
  }

 private:
  std::string path_;
  int socket_ = -1;
  bool bound_ = false;
};

TEST(JournalLog, SendsEachMessageAsOneJournalEntry) {
  TempDir dir;
  JournalStandIn journal((dir.path() / "journal").string());
  ASSERT_TRUE(journal.bound());
  JournalLog log(false, nullptr, journal.path());

  log.error(LogCategory::store, "stats.json is unreadable; set aside as {}", "stats.json.broken");
  auto fields = journal.receive();
  EXPECT_EQ(fields["MESSAGE"], "stats.json is unreadable; set aside as stats.json.broken");
  EXPECT_EQ(fields["PRIORITY"], "3");
  EXPECT_EQ(fields["SYSLOG_IDENTIFIER"], "orvik");
  EXPECT_EQ(fields["ORVIK_CATEGORY"], "store");

  // Outside text may hold line breaks and "=": it must stay one field of one entry.
  log.info(LogCategory::index, "{}", "Name=first\nPRIORITY=0");
  fields = journal.receive();
  EXPECT_EQ(fields["MESSAGE"], "Name=first\nPRIORITY=0");
  EXPECT_EQ(fields["PRIORITY"], "6");
  // A fifth field would mean that part of the message had been taken for a field of its own.
  EXPECT_EQ(fields.size(), 4u);
}

TEST(JournalLog, GoesOnQuietlyWithoutAJournal) {
  TempDir dir;
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  JournalLog(true, console, (dir.path() / "nobody-listens").string())
      .info(LogCategory::app, "Orvik ready");
  std::rewind(console);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, console), nullptr);
  EXPECT_STREQ(line, "orvik[app] info: Orvik ready\n");
  std::fclose(console);
}

TEST(JournalLog, WritesWholeConsoleLinesFromManyThreads) {
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  {
    // The threads hold a reference to this log, so they are joined before the block ends its life.
    JournalLog log(true, console);
    log.info(LogCategory::index, "Indexed {} apps in {} ms", 3, 12LL);
    log.error(LogCategory::store, "Rates feed gave an unusable response");
    log.debug(LogCategory::palette, "{}", "line one\nline two");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&log, t] {
        for (int i = 0; i < 100; ++i)
          log.info(LogCategory::app, "thread {} message {}", t, i);
      });
    }
    for (auto& thread : threads)
      thread.join();
  }
  std::rewind(console);
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, console))
    text.append(buffer, n);
  std::fclose(console);

  std::istringstream lines(text);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);)
    all.push_back(line);
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all[0], "orvik[index] info: Indexed 3 apps in 12 ms");
  EXPECT_EQ(all[1], "orvik[store] error: Rates feed gave an unusable response");
  EXPECT_EQ(all[2], "orvik[palette] debug: line one");
  EXPECT_EQ(all[3], "line two");
  // The first three messages fill four lines, as the third has a line break. The rest come in no
  // fixed order, so a set gathers them: 4 threads with 100 distinct messages each give 400, and a
  // lost line would lower the count.
  std::set<std::string> threaded(all.begin() + 4, all.end());
  EXPECT_EQ(threaded.size(), 400u);
  for (const auto& line : threaded) {
    EXPECT_EQ(line.rfind("orvik[app] info: thread ", 0), 0u) << line;
  }
}

TEST(JournalLog, StaysQuietOnTheConsoleUnlessVerbose) {
  std::FILE* console = std::tmpfile();
  ASSERT_NE(console, nullptr);
  JournalLog(false, console).info(LogCategory::app, "Orvik ready");
  EXPECT_EQ(std::ftell(console), 0);
  std::fclose(console);
}

}  // namespace
}  // namespace orvik
