#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QObject;

namespace orvik {

// One request and its answer over a Unix socket, as the compositors' IPC sockets take them.
// Nothing blocks: the socket is served by the Qt event loop of the main thread.
struct LocalSocketExchange {
  // How long the whole answer is, once `received` holds enough to tell; nothing while more must
  // come. Without it the answer ends when the other side closes the connection.
  using AnswerLength = std::function<std::optional<std::size_t>(std::string_view received)>;
  // The whole answer, or nothing and why not.
  using Answered = std::function<void(std::optional<std::string> answer, std::string error)>;

  // Connects to `path`, writes `request` and hands the answer to `answered`, which always runs
  // once, later, from the main queue, unless `owner` is gone by then: the socket and the calls
  // still to come belong to `owner`.
  static void send(QObject& owner, const QString& path, QByteArray request,
                   AnswerLength answerLength, std::chrono::milliseconds timeLimit,
                   Answered answered);
};

}  // namespace orvik
