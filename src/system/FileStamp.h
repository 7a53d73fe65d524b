#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// A file's or folder's identity as `stat` gives it. Writing to a file, even in place and with
// its modification time set back, changes some part of it (the change time cannot be set), and
// so does adding, removing or renaming an entry of a folder. A missing file has the zero stamp.
// Plain value.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  // since the epoch
  std::int64_t changedNs = 0;

  bool operator==(const FileStamp&) const = default;

  // Whether the file had settled by `limitNs`: changed no later than it. A file written in the
  // same tick of the file system's clock as it was stamped can change again without its stamp
  // changing; only a settled one can be trusted to show every later change.
  bool settledBefore(std::int64_t limitNs) const {
    return modifiedNs < limitNs && changedNs < limitNs;
  }
};

// The stamp of the file or folder at `path`, links followed; the zero stamp when there is none.
FileStamp stampOfPath(const char* path);
// The stamp of an open file.
FileStamp stampOfDescriptor(int fd);

// Stamps files one after another, opening each one's folder once: files of one folder cost a
// single short look-up each instead of a walk down their whole paths. One thread at a time.
class FileStamper {
 public:
  FileStamper() = default;
  ~FileStamper();
  FileStamper(const FileStamper&) = delete;
  FileStamper& operator=(const FileStamper&) = delete;

  // As `stampOfPath` for an absolute `path`.
  FileStamp stamp(const std::string& path);

 private:
  std::string folder_;
  int folderFd_ = -1;
};

// The stamps of `paths` (absolute), in their order. A long list is shared among a few threads:
// a look-up costs a few microseconds in the kernel, which over a large index is most of a cold
// query's time, and the files are independent.
std::vector<FileStamp> stampEach(const std::vector<const std::string*>& paths);

// The latest time at which a file stamped now counts as settled: a little before the wall clock,
// since file systems keep times in ticks of up to two seconds.
std::int64_t settledLimitNow();

}  // namespace orvik
