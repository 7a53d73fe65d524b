/*
 * Holds both ends of a one-line request over a local socket. The command end checks its arguments
 * and sends the line; if no launcher takes it, it starts one and keeps sending until the line is
 * taken, the child exits or a deadline passes. The launcher end splits the line at spaces, decodes
 * the tab and answers. Percent-encoding ties the two together: an encoded name holds no space or
 * line break, so it cannot upset the split.
 */
#include "linux/SettingsRequest.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocalSocket>
#include <cctype>
#include <cstdio>
#include <thread>

namespace orvik {
namespace {

constexpr char kVerb[] = "settings";
// A launcher that was just started needs the older copy's quit handshake (two seconds at
// most) and its own start-up; this leaves room for a slow machine.
constexpr std::chrono::seconds kStartDeadline{30};
constexpr std::chrono::milliseconds kRetryInterval{100};

bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Works on bytes, not characters: a space becomes %20, and a character of two UTF-8 bytes becomes
// two escapes.
QByteArray percentEncoded(std::string_view text) {
  QByteArray out;
  for (char c : text) {
    if (isUnreserved(c)) {
      out += c;
    } else {
      out += '%';
      // The cast keeps bytes from 128 up from counting as negative where char is signed. The
      // padding gives each escape two digits, so a line break is 0A and not A.
      out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
    }
  }
  return out;
}

std::optional<std::string> percentDecoded(const QByteArray& text) {
  std::string out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be present: for the text `%2`, i is 0 and i + 2 equals the size of 2, so
    // the whole text is rejected.
    if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 2])))
      return std::nullopt;
    out += static_cast<char>(text.mid(i + 1, 2).toInt(nullptr, 16));
    // Together with the loop's own step this passes the three characters of the escape.
    i += 2;
  }
  return out;
}

// Starts the launcher in a session of its own, so that it outlives this command and the
// terminal it was typed in. Returns its process id, or -1.
pid_t startLauncher(const std::string& launcher) {
  // The parent returns just below, with the child's id or with -1 when the fork failed. Everything
  // after that runs in the child, where fork gives 0.
  pid_t child = ::fork();
  if (child != 0) return child;
  ::setsid();
  int devNull = ::open("/dev/null", O_RDONLY);
  // Only standard input is replaced; the launcher keeps the command's output and error streams.
  if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
  ::execl(launcher.c_str(), launcher.c_str(), static_cast<char*>(nullptr));
  ::_exit(127);
}

bool hasExited(pid_t child) {
  int status = 0;
  // WNOHANG returns 0 at once while the child still runs. The child's own id means it has ended
  // and has been reaped, so a later call would no longer return it.
  return ::waitpid(child, &status, WNOHANG) == child;
}

}  // namespace

QByteArray settingsRequest(SettingsTab tab) {
  return QByteArray(kVerb) + ' ' + percentEncoded(rawValue(tab)) + '\n';
}

std::optional<QByteArray> answerSettingsRequest(const QByteArray& line,
                                                const std::function<void(SettingsTab)>& show) {
  // The server hands over the line without its line break.
  QList<QByteArray> words = (line.endsWith('\n') ? line.chopped(1) : line).split(' ');
  // Splitting gives at least one word even for an empty line, so the first word can be read
  // without a check.
  if (words.front() != kVerb) return std::nullopt;
  // Two spaces in a row count as an extra, empty word, so `settings`, two spaces and `general`
  // make three words and are refused.
  if (words.size() != 2) return QByteArray("error settings takes one tab\n");
  auto name = percentDecoded(words[1]);
  auto tab = name ? settingsTabFromRawValue(*name) : std::nullopt;
  if (!tab) return QByteArray("error unknown settings tab\n");
  if (show) show(*tab);
  return QByteArray("ok\n");
}

SettingsRequestResult sendSettingsRequest(SettingsTab tab, const QString& path,
                                          std::string* refusal, std::chrono::milliseconds timeout) {
  QLocalSocket socket;
  socket.connectToServer(path);
  // Failing to connect or to write counts as not running, which lets the caller start a launcher
  // or try again. Once the line is written, a missing answer counts as a refusal instead.
  if (!socket.waitForConnected(static_cast<int>(timeout.count())))
    return SettingsRequestResult::notRunning;
  socket.write(settingsRequest(tab));
  if (!socket.waitForBytesWritten(static_cast<int>(timeout.count())))
    return SettingsRequestResult::notRunning;
  // The timeout applies to each wait, not to their sum. After a timeout or a closed connection the
  // line read below is empty or incomplete, and the result is a refusal.
  while (!socket.canReadLine()) {
    if (!socket.waitForReadyRead(static_cast<int>(timeout.count()))) break;
  }
  QByteArray answer = socket.readLine(256);
  if (answer == "ok\n") return SettingsRequestResult::ok;
  if (refusal) {
    *refusal = answer.startsWith("error ") ? answer.mid(6).trimmed().toStdString()
                                           : std::string("no answer");
  }
  return SettingsRequestResult::refused;
}

int runSettingsCommand(const std::vector<std::string>& arguments, const QString& path,
                       const std::string& launcher) {
  SettingsTab tab = SettingsTab::general;
  if (arguments.size() > 1) {
    std::fprintf(stderr, "orvik: settings takes at most one tab (see orvik --help)\n");
    return 2;
  }
  if (arguments.size() == 1) {
    auto named = settingsTabFromRawValue(arguments.front());
    if (!named) {
      std::fprintf(
          stderr,
          "orvik: no settings tab \"%s\"; try general, quicklinks, search, insights or about\n",
          arguments.front().c_str());
      return 2;
    }
    tab = *named;
  }

  std::string refusal;
  auto result = sendSettingsRequest(tab, path, &refusal);
  if (result == SettingsRequestResult::notRunning) {
    pid_t child = startLauncher(launcher);
    if (child < 0) {
      std::fprintf(stderr, "orvik settings: could not start Orvik\n");
      return 1;
    }
    auto deadline = std::chrono::steady_clock::now() + kStartDeadline;
    while (result == SettingsRequestResult::notRunning) {
      // Checked between attempts, so one that is already under way can run past the deadline. A
      // child that has exited ends the wait early.
      if (hasExited(child) || std::chrono::steady_clock::now() > deadline) {
        std::fprintf(stderr, "orvik settings: Orvik did not start; see journalctl -t orvik\n");
        return 1;
      }
      std::this_thread::sleep_for(kRetryInterval);
      result = sendSettingsRequest(tab, path, &refusal);
    }
  }
  if (result == SettingsRequestResult::refused) {
    std::fprintf(stderr, "orvik settings: the running Orvik refused: %s\n", refusal.c_str());
    return 1;
  }
  return 0;
}

}  // namespace orvik
