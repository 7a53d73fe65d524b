#include "system/AppIndexCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stores/AtomicFile.h"

namespace orvik {
namespace {

constexpr std::string_view kMagic = "OrvikIdx";
// Raised whenever the layout, or what a reading keeps of a desktop file, changes. The program's
// version is also written, so that another release never takes this one's readings either.
constexpr std::uint32_t kFormatVersion = 1;
constexpr std::string_view kProgramVersion = ORVIK_VERSION;
constexpr std::string_view kFileName = "applications.cache";
// Far above any real index (about 200 bytes an entry); a larger file is not read.
constexpr std::size_t kMaxCacheBytes = 256 * 1024 * 1024;
constexpr std::size_t kHeaderSize = kMagic.size() + 4 + 8 + 8;

// Catches a damaged file, not an attacker: any change to the bytes changes it with near
// certainty. Eight bytes a step keeps it well under a millisecond for a large index.
std::uint64_t checksum(std::string_view bytes) {
  constexpr std::uint64_t kMultiplier = 0xff51afd7ed558ccdULL;
  std::uint64_t hash = 0x9e3779b97f4a7c15ULL ^ bytes.size();
  auto mix = [&](std::uint64_t word) {
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  };
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    mix(word);
  }
  std::uint64_t tail = 0;
  if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  mix(tail);
  return hash;
}

// Numbers are little-endian whatever the machine, so the layout is the same everywhere.
class Writer {
 public:
  void number(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out_ += static_cast<char>((value >> (8 * i)) & 0xff);
  }
  void u32(std::uint32_t value) { number(value, 4); }
  void u64(std::uint64_t value) { number(value, 8); }
  void i64(std::int64_t value) { number(static_cast<std::uint64_t>(value), 8); }
  void flag(bool value) { number(value ? 1 : 0, 1); }
  void text(std::string_view value) {
    u32(static_cast<std::uint32_t>(value.size()));
    out_ += value;
  }
  void texts(const std::vector<std::string>& values) {
    u32(static_cast<std::uint32_t>(values.size()));
    for (const auto& value : values)
      text(value);
  }
  void stamped(const StampedPath& item) {
    text(item.path);
    u64(item.stamp.device);
    u64(item.stamp.inode);
    i64(item.stamp.size);
    i64(item.stamp.modifiedNs);
    i64(item.stamp.changedNs);
    flag(item.settled);
  }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

// Reads what `Writer` wrote. Every read checks that the bytes are there and says whether they
// were; a failed read leaves the reader failed.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool number(std::uint64_t& value, int bytes) {
    if (left() < static_cast<std::size_t>(bytes)) return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
      value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += static_cast<std::size_t>(bytes);
    return true;
  }
  bool u32(std::uint32_t& value) {
    std::uint64_t wide = 0;
    if (!number(wide, 4)) return false;
    value = static_cast<std::uint32_t>(wide);
    return true;
  }
  bool u64(std::uint64_t& value) { return number(value, 8); }
  bool i64(std::int64_t& value) {
    std::uint64_t wide = 0;
    if (!number(wide, 8)) return false;
    value = static_cast<std::int64_t>(wide);
    return true;
  }
  bool flag(bool& value) {
    std::uint64_t byte = 0;
    if (!number(byte, 1) || byte > 1) return false;
    value = byte == 1;
    return true;
  }
  bool text(std::string& value) {
    std::uint32_t size = 0;
    if (!u32(size) || size > left()) return false;
    value.assign(bytes_.substr(at_, size));
    at_ += size;
    return true;
  }
  // A count of items that each take at least `smallest` bytes: more than the bytes left could
  // hold is refused before anything is reserved for them.
  bool count(std::size_t smallest, std::size_t& value) {
    std::uint32_t wide = 0;
    if (!u32(wide) || wide > left() / smallest) return false;
    value = wide;
    return true;
  }
  bool texts(std::vector<std::string>& values) {
    std::size_t size = 0;
    if (!count(4, size)) return false;
    values.resize(size);
    for (auto& value : values)
      if (!text(value)) return false;
    return true;
  }
  bool stamped(StampedPath& item) {
    return text(item.path) && u64(item.stamp.device) && u64(item.stamp.inode) &&
           i64(item.stamp.size) && i64(item.stamp.modifiedNs) && i64(item.stamp.changedNs) &&
           flag(item.settled);
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::size_t left() const { return bytes_.size() - at_; }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

constexpr std::size_t kSmallestStamped = 4 + 5 * 8 + 1;
constexpr std::size_t kSmallestEntry = 4 + kSmallestStamped + 1 + 4 * 4;

std::string encodeBody(const AppIndexRecord& record) {
  Writer body;
  body.text(kProgramVersion);
  body.texts(record.folders);
  body.texts(record.currentDesktops);
  body.texts(record.languages);
  body.u32(static_cast<std::uint32_t>(record.listing.size()));
  for (const auto& item : record.listing)
    body.stamped(item);
  body.u32(static_cast<std::uint32_t>(record.entries.size()));
  for (const auto& entry : record.entries) {
    body.text(entry.desktopFileID);
    body.stamped(entry.file);
    body.flag(entry.reading.offered);
    body.text(entry.reading.name);
    body.text(entry.reading.windowClass);
    body.text(entry.reading.tryExec);
    body.text(entry.reading.execProgram);
  }
  body.text(record.titleOrder);
  body.u32(static_cast<std::uint32_t>(record.shownOrder.size()));
  for (std::uint32_t position : record.shownOrder)
    body.u32(position);
  return std::move(body.out());
}

std::optional<AppIndexRecord> decodeBody(std::string_view bytes) {
  Reader in(bytes);
  std::string version;
  if (!in.text(version) || version != kProgramVersion) return std::nullopt;
  AppIndexRecord record;
  if (!in.texts(record.folders) || !in.texts(record.currentDesktops) || !in.texts(record.languages))
    return std::nullopt;
  std::size_t size = 0;
  if (!in.count(kSmallestStamped, size)) return std::nullopt;
  record.listing.resize(size);
  for (auto& item : record.listing)
    if (!in.stamped(item)) return std::nullopt;
  if (!in.count(kSmallestEntry, size)) return std::nullopt;
  // Built in place one by one: a large index is read at every cold query.
  record.entries.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    ListedEntry& entry = record.entries.emplace_back();
    EntryReading& reading = entry.reading;
    if (!in.text(entry.desktopFileID) || !in.stamped(entry.file) || !in.flag(reading.offered) ||
        !in.text(reading.name) || !in.text(reading.windowClass) || !in.text(reading.tryExec) ||
        !in.text(reading.execProgram))
      return std::nullopt;
  }
  if (!in.text(record.titleOrder) || !in.count(4, size)) return std::nullopt;
  record.shownOrder.resize(size);
  for (auto& position : record.shownOrder)
    if (!in.u32(position)) return std::nullopt;
  if (!in.atEnd()) return std::nullopt;
  return record;
}

std::optional<std::string> readCacheFile(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
      static_cast<std::size_t>(info.st_size) <= kMaxCacheBytes) {
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
      ssize_t count = ::read(fd, text.data() + got, text.size() - got);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      got += static_cast<std::size_t>(count);
    }
    // A file that grew or shrank while it was read is left for the next write to replace.
    if (got == text.size()) bytes = std::move(text);
  }
  ::close(fd);
  return bytes;
}

}  // namespace

std::string appIndexCacheHeader(std::string_view body) {
  Writer header;
  header.out() += kMagic;
  header.u32(kFormatVersion);
  header.u64(body.size());
  header.u64(checksum(body));
  return std::move(header.out());
}

std::string encodeAppIndexCache(const AppIndexRecord& record) {
  std::string body = encodeBody(record);
  return appIndexCacheHeader(body) + body;
}

std::optional<AppIndexRecord> decodeAppIndexCache(std::string_view bytes) {
  if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  Reader header(bytes.substr(kMagic.size(), kHeaderSize - kMagic.size()));
  std::uint32_t version = 0;
  std::uint64_t size = 0;
  std::uint64_t sum = 0;
  if (!header.u32(version) || !header.u64(size) || !header.u64(sum)) return std::nullopt;
  std::string_view body = bytes.substr(kHeaderSize);
  if (version != kFormatVersion || size != body.size() || sum != checksum(body))
    return std::nullopt;
  return decodeBody(body);
}

std::optional<std::filesystem::path> appIndexCacheFile(const std::string& cacheHome,
                                                       const std::string& home) {
  // A relative XDG_CACHE_HOME is invalid and ignored, as the base directory rules say.
  std::filesystem::path folder;
  if (cacheHome.starts_with('/'))
    folder = cacheHome;
  else if (!home.empty())
    folder = std::filesystem::path(home) / ".cache";
  else
    return std::nullopt;
  return folder / "Orvik" / kFileName;
}

DesktopEntryScan scanDesktopEntriesWithCache(const std::filesystem::path& cacheFile,
                                             const std::vector<std::string>& folders,
                                             const std::vector<std::string>& currentDesktops,
                                             const ProgramSearch& programSearch,
                                             const std::vector<std::string>& languages,
                                             std::int64_t settledLimit) {
  std::optional<AppIndexRecord> previous;
  if (auto bytes = readCacheFile(cacheFile)) previous = decodeAppIndexCache(*bytes);
  bool trusted = previous.has_value();
  DesktopEntryScan scan = scanDesktopEntries(folders, currentDesktops, programSearch, languages,
                                             std::move(previous), settledLimit);
  if (scan.changed || !trusted) {
    std::error_code ignored;
    std::filesystem::create_directories(cacheFile.parent_path(), ignored);
    // A cache that cannot be written costs the next start its time, nothing else.
    (void)writeFileAtomically(cacheFile, encodeAppIndexCache(scan.record), Durability::unflushed);
  }
  return scan;
}

}  // namespace orvik
