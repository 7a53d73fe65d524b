#include "stores/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace orvik {
namespace {

std::error_code lastError() {
  return {errno, std::generic_category()};
}

// Closes the descriptor and removes the temporary file unless the write got through.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // Creates a new file beside `destination`.
  std::error_code create(const std::filesystem::path& destination) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string name = ".";
      name += destination.filename().string();
      name += '.';
      name += std::to_string(random() % 1000000000);
      name += ".tmp";
      auto candidate = destination.parent_path() / name;
      // Ordinary permissions (the umask decides), as for any file the user's programs write.
      fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ >= 0) {
        path_ = candidate;
        return {};
      }
      if (errno != EEXIST) return lastError();
    }
    return std::make_error_code(std::errc::file_exists);
  }

  std::error_code writeAll(const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      auto written = ::write(fd_, data, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        return lastError();
      }
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    return {};
  }

  // Closes and renames over `destination`; when flushed, the data reaches the disk before the
  // rename can, so after a crash the name holds the old file or the whole new one (the file's
  // times need not be flushed for that).
  std::error_code commit(const std::filesystem::path& destination, Durability durability) {
    if (durability == Durability::flushed && ::fdatasync(fd_) != 0) return lastError();
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return lastError();
    if (::rename(path_.c_str(), destination.c_str()) != 0) return lastError();
    path_.clear();
    return {};
  }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

// Makes the rename itself durable; a failure here loses nothing that is not already on disk.
void syncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::error_code writeFileAtomically(const std::filesystem::path& destination,
                                    const std::string& text, Durability durability) {
  TemporaryFile temporary;
  if (auto error = temporary.create(destination)) return error;
  if (auto error = temporary.writeAll(text)) return error;
  if (auto error = temporary.commit(destination, durability)) return error;
  if (durability == Durability::flushed) syncFolder(destination.parent_path());
  return {};
}

}  // namespace orvik
