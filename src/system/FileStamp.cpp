#include "system/FileStamp.h"

#include <sys/stat.h>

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

std::int64_t settledLimitNow() {
  constexpr std::int64_t kClockTick = 2 * kNsPerSecond;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return nanoseconds(now) - kClockTick;
}

}  // namespace orvik
