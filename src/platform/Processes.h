#pragma once

#include <string>
#include <vector>

namespace orvik {

// One running process, named so that a later signal reaches this process and no other: a process
// id can be reused once its process ends, the start time and executable cannot.
struct ProcessIdentity {
  int pid = 0;
  unsigned long long startTime = 0;  // clock ticks after boot
  std::string executable;
  bool operator==(const ProcessIdentity&) const = default;
};

// The running copies of this program that belong to the user. Main thread.
class Processes {
 public:
  virtual ~Processes() = default;
  virtual int ownProcessId() const = 0;
  // Every process of the same user running the same executable, the own process included.
  virtual std::vector<ProcessIdentity> runningCopies() const = 0;
  // False once the process has ended, or when its id now names another process.
  virtual bool isRunning(const ProcessIdentity& process) const = 0;
  // The polite and the forced quit. Both re-check the identity right before signalling and send
  // nothing to a process that no longer matches; false when nothing was sent.
  virtual bool terminate(const ProcessIdentity& process) = 0;
  virtual bool forceTerminate(const ProcessIdentity& process) = 0;
};

}  // namespace orvik
