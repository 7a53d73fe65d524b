#include "linux/ProcProcesses.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>

namespace orvik {

namespace {

// A replaced executable reads as "/path (deleted)"; a copy started before an upgrade is still
// a copy.
std::string withoutDeletedMark(std::string path) {
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted))
    path.resize(path.size() - kDeleted.size());
  return path;
}

std::string executableOf(const std::string& procEntry) {
  std::error_code error;
  auto target = std::filesystem::read_symlink(procEntry + "/exe", error);
  return error ? std::string() : withoutDeletedMark(target.string());
}

struct StatFields {
  char state = '?';
  unsigned long long startTime = 0;
};

// /proc/PID/stat: the command name sits in parentheses and may hold spaces and parentheses, so
// fields are counted from the last ')'. The state is field 3, the start time field 22.
std::optional<StatFields> readStat(const std::string& procEntry) {
  std::ifstream in(procEntry + "/stat");
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  auto close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(line.substr(close + 1));
  StatFields fields;
  rest >> fields.state;
  std::string skipped;
  for (int field = 4; field < 22; ++field)
    rest >> skipped;
  if (!(rest >> fields.startTime)) return std::nullopt;
  return fields;
}

// The launcher runs without a subcommand (options aside); `orvik toggle` and `orvik query` are
// short commands of the same executable, never copies to make quit.
bool isLauncher(const std::string& procEntry) {
  std::ifstream in(procEntry + "/cmdline", std::ios::binary);
  std::string program, first;
  if (!std::getline(in, program, '\0')) return false;
  if (!std::getline(in, first, '\0')) return true;
  return first.starts_with('-') && first != "--version";
}

bool hasOtherThreads(const std::string& procEntry, int pid) {
  std::error_code error;
  for (auto& task : std::filesystem::directory_iterator(procEntry + "/task", error)) {
    if (task.path().filename() != std::to_string(pid)) return true;
  }
  return false;
}

int pidfdOpen(int pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

int pidfdSendSignal(int pidfd, int signalNumber) {
#ifdef SYS_pidfd_send_signal
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signalNumber, nullptr, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

}  // namespace

ProcProcesses::ProcProcesses() : executable_(executableOf("/proc/self")) {}

ProcProcesses::ProcProcesses(std::filesystem::path executable)
    : executable_(std::filesystem::weakly_canonical(executable).string()) {}

int ProcProcesses::ownProcessId() const {
  return static_cast<int>(::getpid());
}

std::optional<ProcessIdentity> ProcProcesses::identify(int pid) {
  std::string entry = "/proc/" + std::to_string(pid);
  struct stat info {};
  if (::stat(entry.c_str(), &info) != 0 || info.st_uid != ::getuid()) return std::nullopt;
  auto fields = readStat(entry);
  if (!fields || fields->state == 'Z' || fields->state == 'X') return std::nullopt;
  std::string executable = executableOf(entry);
  if (executable.empty()) return std::nullopt;
  return ProcessIdentity{pid, fields->startTime, std::move(executable)};
}

std::vector<ProcessIdentity> ProcProcesses::runningCopies() const {
  std::vector<ProcessIdentity> copies;
  if (executable_.empty()) return copies;
  std::error_code error;
  for (auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    auto name = entry.path().filename().string();
    int pid = 0;
    auto [end, parsed] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (parsed != std::errc() || end != name.data() + name.size()) continue;
    // Nearly every process is another program, which its executable link alone rules out: a
    // desktop runs hundreds, and reading each one's owner and state held up the start.
    const std::string procEntry = entry.path().string();
    if (executableOf(procEntry) != executable_) continue;
    auto identity = identify(pid);
    if (identity && identity->executable == executable_ && isLauncher(procEntry))
      copies.push_back(std::move(*identity));
  }
  return copies;
}

bool ProcProcesses::isRunning(const ProcessIdentity& process) const {
  // An exiting process loses its executable link before it closes its files (its `orvik toggle`
  // socket and its X connection among them), and its main thread turns zombie while the other
  // threads still hold them: it runs until every thread has gone.
  std::string entry = "/proc/" + std::to_string(process.pid);
  auto fields = readStat(entry);
  if (!fields || fields->startTime != process.startTime) return false;
  if (fields->state == 'Z' || fields->state == 'X') return hasOtherThreads(entry, process.pid);
  std::string executable = executableOf(entry);
  return executable.empty() || executable == process.executable;
}

bool ProcProcesses::terminate(const ProcessIdentity& process) {
  return signal(process, SIGTERM);
}

bool ProcProcesses::forceTerminate(const ProcessIdentity& process) {
  return signal(process, SIGKILL);
}

bool ProcProcesses::signal(const ProcessIdentity& process, int signalNumber) {
  if (process.pid <= 0) return false;
  // The pidfd pins the process: once it is open, the id cannot pass to another process, so the
  // identity checked after opening it is the identity that receives the signal.
  int pidfd = pidfdOpen(process.pid);
  if (pidfd >= 0) {
    bool sent = identify(process.pid) == process && pidfdSendSignal(pidfd, signalNumber) == 0;
    ::close(pidfd);
    return sent;
  }
  if (errno != ENOSYS) return false;
  return identify(process.pid) == process && ::kill(process.pid, signalNumber) == 0;
}

}  // namespace orvik
