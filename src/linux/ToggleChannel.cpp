/*
 * Holds both ends of a one-line request protocol on a local socket. The server end runs on Qt's
 * event loop: accept checks each client's user, and read takes one line per connection and passes
 * it to the toggle, query or settings handler; a line none of them takes gets the unknown-command
 * answer. The client end uses blocking POSIX calls and needs no event loop: exchange makes one
 * round trip, sendToggle interprets it, and runToggleCommand turns the result into an exit status.
 */
#include "linux/ToggleChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "linux/SettingsRequest.h"
#include "linux/ToggleRequest.h"

namespace orvik {

namespace {

constexpr char kOkAnswer[] = "ok\n";
constexpr char kUnknownAnswer[] = "error unknown command\n";
// A command is one line; a query's text and environment, or an activation token, fit well within
// this, and anything longer is not a client of ours.
constexpr qint64 kMaxLine = 64 * 1024;

// The kernel reports the user at the other end of the connection; when it cannot be asked, the
// peer counts as another user.
bool peerIsOwnUser(qintptr descriptor) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) !=
      0)
    return false;
  return credentials.uid == ::getuid();
}

// Whether a live server answers at `path`: only then is the socket file not stale.
bool someoneListens(const QString& path) {
  QLocalSocket probe;
  probe.connectToServer(path);
  // Blocks the calling thread for up to 500 ms.
  bool live = probe.waitForConnected(500);
  probe.abort();
  return live;
}

}  // namespace

QString toggleSocketPath() {
  // With a runtime directory of /run/user/1000 and user ID 1000 this is /run/user/1000/orvik-1000.
  return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
         QStringLiteral("/orvik-") + QString::number(::getuid());
}

// The wrapper drops the token. It is never empty itself, so `onToggle` must be callable: the check
// in read() sees only the wrapper.
ToggleServer::ToggleServer(std::function<void()> onToggle, Log& log, QObject* parent)
    : ToggleServer([onToggle = std::move(onToggle)](const std::string&) { onToggle(); }, log,
                   parent) {}

ToggleServer::ToggleServer(std::function<void(const std::string&)> onToggle, Log& log,
                           QObject* parent)
    : QObject(parent), onToggle_(std::move(onToggle)), log_(log), server_(new QLocalServer(this)) {
  // Has to come before listen(), because the access rights are applied when the socket is created.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &ToggleServer::accept);
}

ToggleServer::~ToggleServer() {
  server_->close();
}

QString ToggleServer::path() const {
  return server_->fullServerName();
}

bool ToggleServer::listen(const QString& path) {
  // Listening replaces whatever file is at `path`, so a live copy has to be asked first.
  if (QFileInfo::exists(path)) {
    if (someoneListens(path)) {
      log_.error(LogCategory::app, "Another Orvik already answers `orvik toggle` at {}",
                 path.toStdString());
      return false;
    }
    QLocalServer::removeServer(path);
  }
  if (server_->listen(path)) return true;
  log_.error(LogCategory::app, "Could not listen for `orvik toggle` at {}: {}", path.toStdString(),
             server_->errorString().toStdString());
  return false;
}

void ToggleServer::accept() {
  // One signal may stand for several waiting clients, so the queue is emptied each time.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!peerIsOwnUser(socket->socketDescriptor())) {
      log_.error(LogCategory::app, "Refused a toggle request from another user");
      socket->abort();
      // deleteLater is tied to `disconnected` only further down, so a refused socket has to be
      // released here.
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    // Bytes that came before readyRead was connected may not be signalled again; without this look
    // the client could wait in vain.
    if (socket->bytesAvailable() > 0) read(socket);
  }
}

void ToggleServer::read(QLocalSocket* socket) {
  // A partial line stays buffered until the next readyRead. A client that sends more than 64 KiB
  // without a line break is cut off unanswered.
  if (!socket->canReadLine()) {
    if (socket->bytesAvailable() > kMaxLine) socket->abort();
    return;
  }
  // The extra byte is for the line break: 65536 bytes of text and the break make 65537.
  QByteArray line = socket->readLine(kMaxLine + 1);
  if (line.endsWith('\n')) line.chop(1);
  if (auto request = parseToggleRequest(std::string_view(line.constData(), line.size()))) {
    // Answered and flushed before the handler runs, so the client's wait does not include the
    // handler's work. "ok" therefore means the request was accepted, not that the palette is
    // already showing.
    socket->write(kOkAnswer);
    socket->flush();
    socket->disconnectFromServer();
    if (onToggle_) onToggle_(request->activationToken);
    return;
  }
  if (line.startsWith("query ") && onQuery_) {
    // The socket stays open until the reply is given. A client that leaves first gets its socket
    // deleted, which turns the QPointer null.
    onQuery_(line.toStdString(), [socket = QPointer<QLocalSocket>(socket)](std::string answer) {
      if (!socket) return;
      socket->write(QByteArray::fromStdString(answer));
      socket->disconnectFromServer();
    });
    return;
  }
  if (showSettings_) {
    if (auto answer = answerSettingsRequest(line, showSettings_)) {
      socket->write(*answer);
      socket->disconnectFromServer();
      return;
    }
  }
  socket->write(kUnknownAnswer);
  socket->disconnectFromServer();
}

namespace {

// One request and its answer line over a fresh connection; nothing when no copy listens.
std::optional<std::string> exchange(const QString& path, const std::string& request,
                                    std::chrono::milliseconds timeout) {
  QByteArray encoded = path.toLocal8Bit();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for the terminating zero, which the zeroed `address` supplies: with
  // Linux's 108-byte sun_path, 107 bytes fit.
  if (encoded.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return std::nullopt;
  std::memcpy(address.sun_path, encoded.constData(), encoded.size());

  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  // From here on a connection exists, so failures return what has arrived, perhaps an empty
  // string, instead of nothing. sendToggle relies on this to tell noAnswer from notRunning.
  std::string answer;
  // MSG_NOSIGNAL makes a closed peer an error return; otherwise SIGPIPE could end the process.
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) {
    ::close(fd);
    return answer;
  }
  pollfd watch{fd, POLLIN, 0};
  while (answer.find('\n') == std::string::npos && answer.size() < kMaxLine) {
    // The timeout covers each wait, not the whole exchange: it starts afresh after every piece
    // received and after an interrupting signal.
    int ready = ::poll(&watch, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    // Zero means the server closed the connection; whatever came before it is still returned.
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return answer;
}

}  // namespace

ToggleResult sendToggle(const QString& path, std::chrono::milliseconds timeout,
                        const std::string& activationToken) {
  // The server closes after one answer, so a second try without the token needs a new connection
  // and gets its own timeout.
  auto answer = exchange(path, toggleRequestLine(activationToken), timeout);
  // A copy from before tokens knows only the bare request.
  if (answer == kUnknownAnswer && !activationToken.empty())
    answer = exchange(path, toggleRequestLine({}), timeout);
  if (!answer) return ToggleResult::notRunning;
  // The whole answer has to match, so "ok" without its line break counts as noAnswer.
  return *answer == kOkAnswer ? ToggleResult::ok : ToggleResult::noAnswer;
}

int runToggleCommand() {
  switch (sendToggle(toggleSocketPath(), std::chrono::milliseconds(2000),
                     activationTokenFromEnvironment())) {
    case ToggleResult::ok:
      return 0;
    case ToggleResult::notRunning:
      std::fprintf(stderr, "orvik toggle: Orvik is not running; start it with `orvik` first.\n");
      return 1;
    case ToggleResult::noAnswer:
      std::fprintf(stderr, "orvik toggle: the running Orvik did not answer.\n");
      return 1;
  }
  return 1;
}

}  // namespace orvik
