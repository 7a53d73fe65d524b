#include "system/FileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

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
  if (slash == std::string::npos || slash == 0) return stampOfPath(path.c_str());
  std::string_view folder(path.data(), slash);
  if (folderFd_ < 0 || folder != folder_) {
    if (folderFd_ >= 0) ::close(folderFd_);
    folder_.assign(folder);
    folderFd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  }
  if (folderFd_ < 0) return stampOfPath(path.c_str());
  struct stat info {};
  if (::fstatat(folderFd_, path.c_str() + slash + 1, &info, 0) != 0) return {};
  return stampFrom(info);
}

std::int64_t settledLimitNow() {
  constexpr std::int64_t kClockTick = 2 * kNsPerSecond;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now) - kClockTick;
}

}  // namespace orvik
