/*
 * Sends one request over a local socket and gathers the answer through callbacks on the socket and
 * a timer. The callbacks share one heap-held state, which outlives the call that set them up.
 * Every ending, whether enough bytes, a close, an error or the time limit, goes through the same
 * finishing step. The first to reach it decides the result, and later ones find the exchange
 * finished and change nothing.
 */
#include "linux/LocalSocketExchange.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace orvik {
namespace {

struct Exchange {
  // The socket and timer are children of the owner, so they can be deleted from outside; these
  // pointers then read null instead of dangling.
  QPointer<QLocalSocket> socket;
  QPointer<QTimer> timer;
  std::string received;
  LocalSocketExchange::AnswerLength answerLength;
  LocalSocketExchange::Answered answered;
  bool finished = false;
};

// Ends the exchange once. The answer is handed over from the main queue, never from inside the
// call that started it (a missing socket fails at once).
void finish(QObject& owner, const std::shared_ptr<Exchange>& exchange,
            std::optional<std::string> answer, std::string error) {
  if (exchange->finished) return;
  exchange->finished = true;
  if (exchange->timer) exchange->timer->deleteLater();
  if (exchange->socket) {
    // The handlers go before the abort, because aborting can emit disconnected and would re-enter
    // them while the exchange is being finished.
    exchange->socket->disconnect();
    exchange->socket->abort();
    exchange->socket->deleteLater();
  }
  QMetaObject::invokeMethod(
      &owner,
      [answered = std::move(exchange->answered), answer = std::move(answer),
       error = std::move(error)] { answered(std::move(answer), std::move(error)); },
      Qt::QueuedConnection);
}

}  // namespace

void LocalSocketExchange::send(QObject& owner, const QString& path, QByteArray request,
                               AnswerLength answerLength, std::chrono::milliseconds timeLimit,
                               Answered answered) {
  auto exchange = std::make_shared<Exchange>();
  exchange->answerLength = std::move(answerLength);
  exchange->answered = std::move(answered);
  auto* socket = new QLocalSocket(&owner);
  auto* timer = new QTimer(&owner);
  exchange->socket = socket;
  exchange->timer = timer;
  QObject* context = &owner;

  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, context, [&owner, exchange, timeLimit] {
    finish(owner, exchange, std::nullopt,
           "no answer within " + std::to_string(timeLimit.count()) + " ms");
  });
  QObject::connect(socket, &QLocalSocket::connected, context,
                   [socket, request] { socket->write(request); });
  QObject::connect(socket, &QLocalSocket::readyRead, context, [&owner, exchange, socket] {
    const QByteArray bytes = socket->readAll();
    exchange->received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // With no length function the bytes only pile up here, and the disconnected handler hands them
    // over.
    if (!exchange->answerLength) return;
    if (auto length = exchange->answerLength(exchange->received);
        length && exchange->received.size() >= *length) {
      // Bytes past the stated length are dropped: with a length of 12 and 15 bytes received, the
      // first 12 are the answer.
      exchange->received.resize(*length);
      finish(owner, exchange, std::move(exchange->received), {});
    }
  });
  QObject::connect(socket, &QLocalSocket::disconnected, context, [&owner, exchange, socket] {
    const QByteArray rest = socket->readAll();
    exchange->received.append(rest.constData(), static_cast<std::size_t>(rest.size()));
    if (exchange->answerLength) {
      finish(owner, exchange, std::nullopt, "the connection closed before the whole answer");
    } else {
      finish(owner, exchange, std::move(exchange->received), {});
    }
  });
  QObject::connect(socket, &QLocalSocket::errorOccurred, context,
                   [&owner, exchange, socket](QLocalSocket::LocalSocketError error) {
                     // The other side closing is how an answer without a length ends.
                     if (error == QLocalSocket::PeerClosedError) return;
                     finish(owner, exchange, std::nullopt, socket->errorString().toStdString());
                   });
  // The timer and all handlers are in place before connecting, since that can fail at once; the
  // limit therefore covers connecting as well as the answer.
  timer->start(timeLimit);
  socket->connectToServer(path);
}

}  // namespace orvik
