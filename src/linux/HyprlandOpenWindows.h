#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/Log.h"
#include "platform/OpenWindows.h"

namespace orvik {

// Other applications' windows on Hyprland, over its request socket: "j/clients" lists them,
// "dispatch focuswindow address:…" brings one forward. Hyprland answers one request per
// connection and closes it. Main thread; requests under way end with the object, unanswered.
class HyprlandOpenWindows : public OpenWindows {
 public:
  // The socket is the first of `socketPaths` that exists when a request is made (Hyprland moved
  // it from /tmp to the runtime folder). `ownPid`'s windows (Orvik's own) are never listed.
  HyprlandOpenWindows(Log& log, QStringList socketPaths, std::int64_t ownPid);
  ~HyprlandOpenWindows() override;

  bool supportsWindowList() const override { return true; }
  void listWindows(Listed done) override;
  void focusWindow(const OpenWindow& window, Focused done) override;

 private:
  QString socketPath() const;

  Log& log_;
  QStringList socketPaths_;
  std::int64_t ownPid_;
  QObject requests_;
};

}  // namespace orvik
