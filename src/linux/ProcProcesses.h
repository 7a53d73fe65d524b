#pragma once

#include <filesystem>
#include <optional>

#include "platform/Processes.h"

namespace orvik {

// Running copies from /proc: processes of this user whose executable is the given one (Orvik's
// own by default) and that run the launcher, not a subcommand such as `orvik toggle`. Signals go
// through a pidfd opened after the identity check, so a process id reused by another program
// between the check and the signal is never hit. Main thread.
class ProcProcesses : public Processes {
 public:
  ProcProcesses();
  explicit ProcProcesses(std::filesystem::path executable);

  int ownProcessId() const override;
  std::vector<ProcessIdentity> runningCopies() const override;
  bool isRunning(const ProcessIdentity& process) const override;
  bool terminate(const ProcessIdentity& process) override;
  bool forceTerminate(const ProcessIdentity& process) override;

  // What /proc says about `pid` now; nothing when it is gone, not this user's, or a zombie.
  static std::optional<ProcessIdentity> identify(int pid);

 private:
  bool signal(const ProcessIdentity& process, int signalNumber);

  std::string executable_;
};

}  // namespace orvik
