#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <string>

namespace orvik::testing {

// A minimal HTTP/1.1 server on 127.0.0.1 (a free port) answering every GET with one canned
// response, then closing the connection. Runs on the thread's Qt event loop; stops when
// destroyed. Main thread.
class LoopbackHttpServer {
 public:
  LoopbackHttpServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    server_.listen(QHostAddress::LocalHost, 0);
  }

  bool isListening() const { return server_.isListening(); }
  std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

  // The status line's code and reason, and the body sent after the headers.
  void respond(int status, std::string reason, std::string body) {
    status_ = status;
    reason_ = std::move(reason);
    body_ = std::move(body);
  }

  // An extra header line sent with every response, e.g. "Location: https://example.org/".
  void addHeader(std::string line) { headers_ += QByteArray::fromStdString(line) + "\r\n"; }

  // Announces `extra` more body bytes than are sent, then hangs up: a transfer cut short.
  void truncateBy(int extra) { truncateBy_ = extra; }
  // Accepts connections but never answers them.
  void stayMute(bool mute) { mute_ = mute; }

  // The request line of the last request, e.g. "GET /path HTTP/1.1".
  const std::string& lastRequestLine() const { return lastRequestLine_; }

 private:
  void accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      auto request = std::make_shared<QByteArray>();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        if (!request->contains("\r\n\r\n") || mute_) return;
        lastRequestLine_ = request->left(request->indexOf("\r\n")).toStdString();
        QByteArray response = "HTTP/1.1 " + QByteArray::number(status_) + ' ' +
                              QByteArray::fromStdString(reason_) + "\r\n";
        // 1xx, 204 and 304 responses carry no body by definition.
        bool bodyless = status_ == 204 || status_ == 304 || status_ < 200;
        if (!bodyless) {
          response += "Content-Type: text/xml\r\nContent-Length: " +
                      QByteArray::number(qsizetype(body_.size()) + truncateBy_) + "\r\n";
        }
        response += headers_ + "Connection: close\r\n\r\n";
        if (!bodyless) response += QByteArray::fromStdString(body_);
        socket->write(response);
        socket->disconnectFromHost();
      });
    }
  }

  QTcpServer server_;
  int status_ = 200;
  std::string reason_ = "OK";
  std::string body_;
  std::string lastRequestLine_;
  QByteArray headers_;
  int truncateBy_ = 0;
  bool mute_ = false;
};

}  // namespace orvik::testing
