/*
 * Turns `stat` results into comparable stamps, for one path, an open descriptor or a long list.
 * For a list, the paths are cut into consecutive ranges, each worked through by one thread with
 * its own folder cache, and the results land at the index of their path.
 */
#include "system/FileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <system_error>
#include <thread>

namespace orvik {
namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kNsPerSecond + time.tv_nsec;
}

FileStamp stampFrom(const struct stat& info) {
  return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                   static_cast<std::int64_t>(info.st_size), nanoseconds(info.st_mtim),
                   nanoseconds(info.st_ctim)};
}

}  // namespace

FileStamp stampOfPath(const char* path) {
  struct stat info {};
  // Any failure gives the zero stamp, not just a missing file.
  if (::stat(path, &info) != 0) return {};
  return stampFrom(info);
}

FileStamp stampOfDescriptor(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return {};
  return stampFrom(info);
}

FileStamper::~FileStamper() {
  if (folderFd_ >= 0) ::close(folderFd_);
}

FileStamp FileStamper::stamp(const std::string& path) {
  auto slash = path.rfind('/');
  // A bare name or a file directly in "/" has no folder text before its slash to open, so it takes
  // the plain look-up.
  if (slash == std::string::npos || slash == 0) return stampOfPath(path.c_str());
  std::string_view folder(path.data(), slash);
  // Only the latest folder stays open, so paths grouped by folder gain the most.
  if (folderFd_ < 0 || folder != folder_) {
    if (folderFd_ >= 0) ::close(folderFd_);
    folder_.assign(folder);
    // O_PATH is enough for `fstatat` and needs no read permission on the folder itself.
    folderFd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (folderFd_ < 0) return stampOfPath(path.c_str());
  struct stat info {};
  if (::fstatat(folderFd_, path.c_str() + slash + 1, &info, 0) != 0) return {};
  return stampFrom(info);
}

std::vector<FileStamp> stampEach(const std::vector<const std::string*>& paths) {
  std::vector<FileStamp> stamps(paths.size());
  auto stampRange = [&paths, &stamps](std::size_t from, std::size_t to) {
    // A stamper's cached folder is unguarded state, so threads must not share one.
    FileStamper stamper;
    for (std::size_t i = from; i < to; ++i)
      stamps[i] = stamper.stamp(*paths[i]);
  };
  // Below this, starting a thread costs more than it saves.
  constexpr std::size_t kPathsWorthAThread = 1000;
  constexpr std::size_t kMostThreads = 4;
  const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
  // 2500 paths give 2 threads and 9000 give 4, the calling thread included; fewer than 2000 start
  // no helper.
  const std::size_t threads =
      std::clamp<std::size_t>(paths.size() / kPathsWorthAThread, 1, std::min(kMostThreads, cores));
  std::vector<std::thread> helpers;
  std::size_t from = 0;
  for (std::size_t part = 1; part < threads; ++part) {
    const std::size_t to = paths.size() * part / threads;
    try {
      helpers.emplace_back(stampRange, from, to);
    } catch (const std::system_error&) {
      break;  // No more threads to be had: this one does the rest.
    }
    // Moved on only once the helper has started, so after a failed start the calling thread's
    // range begins at the first path nobody took.
    from = to;
  }
  stampRange(from, paths.size());
  // The helpers write into `stamps` by reference, so all must finish before it is returned.
  for (auto& helper : helpers)
    helper.join();
  return stamps;
}

std::int64_t settledLimitNow() {
  constexpr std::int64_t kClockTick = 2 * kNsPerSecond;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now) - kClockTick;
}

}  // namespace orvik
