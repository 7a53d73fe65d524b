#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>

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
  ~ToggleServer() override;

  // Starts listening at `path`, replacing a socket file a crashed copy left behind. False (and
  // logged) when another live copy answers there or the socket cannot be made.
  bool listen(const QString& path = toggleSocketPath());
  QString path() const;
  // What "settings TAB" requests do; without it they are refused.
  void setSettingsHandler(std::function<void(SettingsTab)> show) {
    showSettings_ = std::move(show);
  }

 private:
  void accept();
  void read(QLocalSocket* socket);

  std::function<void()> onToggle_;
  std::function<void(SettingsTab)> showSettings_;
  Log& log_;
  QLocalServer* server_;
};

enum class ToggleResult { ok, notRunning, noAnswer };

// The client's end: sends "toggle" and waits for the answer. Blocking; any thread.
ToggleResult sendToggle(const QString& path = toggleSocketPath(),
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

// `orvik toggle` as a command: the exit status, with a one-line message on stderr on failure.
int runToggleCommand();

}  // namespace orvik
