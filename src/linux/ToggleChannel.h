#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "settings/SettingsTab.h"

class QLocalServer;
class QLocalSocket;

namespace orvik {

// `orvik toggle`: the running copy listens on a local socket only its user can reach; a short
// client asks it to show or hide the palette. One line each way: "toggle\n", answered "ok\n".

// $XDG_RUNTIME_DIR/orvik-<uid>.
QString toggleSocketPath();

// The running copy's end. Lives on the main thread; `onToggle` runs there.
class ToggleServer : public QObject {
  Q_OBJECT
 public:
  ToggleServer(std::function<void()> onToggle, Log& log, QObject* parent = nullptr);
  // `onToggle` gets the activation token the client passed along, empty when it had none.
  ToggleServer(std::function<void(const std::string& activationToken)> onToggle, Log& log,
               QObject* parent = nullptr);
  ~ToggleServer() override;

  // Starts listening at `path`, replacing a socket file a crashed copy left behind. False (and
  // logged) when another live copy answers there or the socket cannot be made.
  bool listen(const QString& path = toggleSocketPath());
  QString path() const;
  // What "settings TAB" requests do; without it they are refused.
  void setSettingsHandler(std::function<void(SettingsTab)> show) {
    showSettings_ = std::move(show);
  }

  // Answers the "query ..." requests of `orvik query` with the whole answer the handler gives
  // for the request line, now or later through `reply` (once; a reply to a client that has gone
  // is dropped); without a handler they are unknown commands.
  using QueryReply = std::function<void(std::string answer)>;
  void setQueryHandler(std::function<void(std::string_view line, QueryReply reply)> answer) {
    onQuery_ = std::move(answer);
  }

 private:
  void accept();
  void read(QLocalSocket* socket);

  std::function<void(const std::string&)> onToggle_;
  std::function<void(std::string_view, QueryReply)> onQuery_;
  std::function<void(SettingsTab)> showSettings_;
  Log& log_;
  QLocalServer* server_;
};

enum class ToggleResult { ok, notRunning, noAnswer };

// The client's end: sends "toggle" with `activationToken` when there is one, and waits for the
// answer. A copy too old to take a token is asked again without it. Blocking; any thread.
ToggleResult sendToggle(const QString& path = toggleSocketPath(),
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(2000),
                        const std::string& activationToken = {});

// `orvik toggle` as a command, passing along the activation token it was started with: the exit
// status, with a one-line message on stderr on failure.
int runToggleCommand();

}  // namespace orvik
