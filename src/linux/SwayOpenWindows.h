#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

#include "platform/Log.h"
#include "platform/OpenWindows.h"

namespace orvik {

// Other applications' windows on sway, over its IPC socket (SWAYSOCK): GET_TREE lists them,
// "[con_id=N] focus" brings one forward, switching workspaces as sway does. Each request opens a
// connection of its own. Main thread; requests under way end with the object, unanswered.
class SwayOpenWindows : public OpenWindows {
 public:
  // `ownPid`'s windows (Orvik's own) are never listed.
  SwayOpenWindows(Log& log, QString socketPath, std::int64_t ownPid);
  ~SwayOpenWindows() override;

  bool supportsWindowList() const override { return true; }
  void listWindows(Listed done) override;
  void focusWindow(const OpenWindow& window, Focused done) override;

 private:
  Log& log_;
  QString socketPath_;
  std::int64_t ownPid_;
  QObject requests_;
};

}  // namespace orvik
