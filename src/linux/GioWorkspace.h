#pragma once

#include <QObject>

#include "platform/MainQueue.h"
#include "platform/Workspace.h"

namespace orvik {

// Starts desktop entries and opens URLs through GIO, the way the desktop's own launchers do:
// programs are spawned from the entry's Exec line directly, never through a shell. Main thread.
class GioWorkspace : public Workspace {
 public:
  explicit GioWorkspace(MainQueue& mainQueue);

  void openApplication(const std::string& path, LaunchCompletion done) override;
  bool openURL(const std::string& urlOrPath) override;
  void revealFile(const std::string& path) override;

 private:
  MainQueue& mainQueue_;
  // Owns the file manager calls still waiting for an answer.
  QObject pendingCalls_;
};

}  // namespace orvik
