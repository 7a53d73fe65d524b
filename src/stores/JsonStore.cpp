#include "stores/JsonStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "stores/AtomicFile.h"

namespace orvik {
namespace {

std::string errorText(int code) {
  return std::generic_category().message(code);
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

  if (auto error = writeFileAtomically(destination, text, Durability::flushed))
    logFailure(error.message());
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
