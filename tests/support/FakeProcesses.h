#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Processes.h"

namespace orvik::testing {

// A settable process table. Each entry says how its process answers a polite quit; every signal
// sent is recorded as "TERM <pid>" or "KILL <pid>". Signals only reach a process whose current
// identity matches, as the real table does. Main thread.
class FakeProcesses : public Processes {
 public:
  enum class OnTerminate { quit, ignore };

  explicit FakeProcesses(int ownPid = 100) : ownPid_(ownPid) { add(ownPid, OnTerminate::ignore); }

  ProcessIdentity add(int pid, OnTerminate behaviour, unsigned long long startTime = 1,
                      std::string executable = "/usr/bin/orvik") {
    ProcessIdentity identity{pid, startTime, std::move(executable)};
    table_[pid] = {identity, behaviour};
    order_.push_back(pid);
    return identity;
  }
  // The process ends on its own, e.g. after a delay the test simulates.
  void end(int pid) { table_.erase(pid); }
  // Another program now runs under `pid`.
  void recycle(int pid) { table_[pid] = {{pid, 999, "/usr/bin/other"}, OnTerminate::ignore}; }

  int ownProcessId() const override { return ownPid_; }
  std::vector<ProcessIdentity> runningCopies() const override {
    std::vector<ProcessIdentity> out;
    for (int pid : order_) {
      auto it = table_.find(pid);
      if (it != table_.end()) out.push_back(it->second.identity);
    }
    return out;
  }
  bool isRunning(const ProcessIdentity& process) const override { return matches(process); }
  bool terminate(const ProcessIdentity& process) override {
    if (!matches(process)) return false;
    signals.push_back("TERM " + std::to_string(process.pid));
    if (table_[process.pid].behaviour == OnTerminate::quit) table_.erase(process.pid);
    return true;
  }
  bool forceTerminate(const ProcessIdentity& process) override {
    if (!matches(process)) return false;
    signals.push_back("KILL " + std::to_string(process.pid));
    table_.erase(process.pid);
    return true;
  }

  std::vector<std::string> signals;

 private:
  struct Entry {
    ProcessIdentity identity;
    OnTerminate behaviour = OnTerminate::ignore;
  };
  bool matches(const ProcessIdentity& process) const {
    auto it = table_.find(process.pid);
    return it != table_.end() && it->second.identity == process;
  }

  int ownPid_;
  std::map<int, Entry> table_;
  std::vector<int> order_;
};

}  // namespace orvik::testing
