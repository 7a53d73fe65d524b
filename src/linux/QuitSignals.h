#pragma once

#include <QObject>

class QSocketNotifier;

namespace orvik {

// Turns SIGTERM and SIGINT into a polite quit of the Qt event loop, so that a session ending, a
// newer Orvik taking over or Ctrl+C in a terminal lets Orvik close its windows and finish its
// writes, then exit with status 0. The handler only writes a byte to a socket; the quit happens
// on the main thread. One per process, created after the application; main thread.
class QuitSignals : public QObject {
 public:
  explicit QuitSignals(QObject* parent = nullptr);
  ~QuitSignals() override;

 private:
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace orvik
