#include "stores/JsonStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace orvik {
namespace {

std::string errorText(int code) {
  return std::generic_category().message(code);
}

// Closes the descriptor and removes the temporary file unless the write got through.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // Creates a new file beside `destination`; the error number on failure.
  int create(const std::filesystem::path& destination) {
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
        return 0;
      }
      if (errno != EEXIST) return errno;
    }
    return EEXIST;
  }

  int writeAll(const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
      auto written = ::write(fd_, data, left);
      if (written < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      data += written;
      left -= static_cast<std::size_t>(written);
    }
    return 0;
  }

  // Flushes to disk, closes and renames over `destination`. The data reaches the disk before the
  // rename can, so after a crash the name holds the old file or the whole new one; the file's
  // times need not be flushed for that.
  int commit(const std::filesystem::path& destination) {
    if (::fdatasync(fd_) != 0) return errno;
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) return errno;
    if (::rename(path_.c_str(), destination.c_str()) != 0) return errno;
    path_.clear();
    return 0;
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

std::string encodeStoreText(const nlohmann::json& json) {
  // Invalid UTF-8 in a value (a file name, say) becomes U+FFFD instead of failing every later
  // write of the whole store.
  auto text = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  // Outside strings the encoded text has no "/", so every one is inside a string.
  std::string escaped;
  escaped.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '/') escaped += '\\';
    escaped += c;
  }
  escaped += '\n';
  return escaped;
}

namespace {

// Stored values nest a few levels deep. The parser builds every level of a file of brackets,
// which for a few megabytes of them takes seconds; such a file is refused before parsing.
bool nestedTooDeeply(std::string_view text) {
  constexpr int kMaxDepth = 64;
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

std::optional<nlohmann::json> parseStoreText(std::string_view text, std::string& error) {
  if (nestedTooDeeply(text)) {
    error = "The data is nested too deeply to be a stored value";
    return std::nullopt;
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    error = "The data is not valid JSON (at byte " + std::to_string(e.byte) + ")";
  } catch (const nlohmann::json::exception& e) {
    // Valid JSON the parser still refuses, such as a number too large for a double.
    error = std::string("The data cannot be read: ") + e.what();
  }
  return std::nullopt;
}

bool JsonStore::exists(std::string_view name) const {
  std::error_code error;
  // Follows links as the reader does, so a dangling link is as missing as no file at all.
  auto status = std::filesystem::status(filePath(name), error);
  if (status.type() == std::filesystem::file_type::not_found) return false;
  return true;
}

void JsonStore::writeText(std::string_view name, const std::string& text) {
  auto destination = filePath(name);
  auto logFailure = [&](const std::string& description) {
    log_.error(LogCategory::store, "Could not write {}: {}", name, description);
  };
  std::error_code folderError;
  std::filesystem::create_directories(folder_, folderError);
  if (folderError) return logFailure(folderError.message());

  TemporaryFile temporary;
  if (int error = temporary.create(destination)) return logFailure(errorText(error));
  if (int error = temporary.writeAll(text)) return logFailure(errorText(error));
  if (int error = temporary.commit(destination)) return logFailure(errorText(error));
  syncFolder(folder_);
}

std::optional<std::string> JsonStore::readText(std::string_view name) {
  auto path = filePath(name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    // ENOTDIR: something that is not a folder stands where the folder should be.
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    logReadFailure(name, errorText(error));
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    auto count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      logReadFailure(name, errorText(error));
      return std::nullopt;
    }
    if (count == 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return text;
}

void JsonStore::logReadFailure(std::string_view name, const std::string& error) {
  log_.error(LogCategory::store, "Could not read {}: {}", name, error);
}

void JsonStore::setAside(std::string_view name) {
  auto source = filePath(name);
  auto brokenName = std::string(name) + ".broken";
  auto destination = filePath(brokenName);
  std::error_code ignored;
  std::filesystem::remove(destination, ignored);
  std::error_code error;
  std::filesystem::rename(source, destination, error);
  if (error) {
    log_.error(LogCategory::store, "Could not set {} aside: {}", name, error.message());
    return;
  }
  log_.error(LogCategory::store, "Kept the unreadable {} as {} and started over", name, brokenName);
}

}  // namespace orvik
