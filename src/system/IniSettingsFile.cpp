#include "system/IniSettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace orvik {
namespace {

// Between lines: the characters Qt skips before a line starts.
bool isLineSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What a key and a section name are trimmed of.
bool isTrimmedSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isTrimmedSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isTrimmedSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

bool equalsIgnoringAsciiCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

struct IniLine {
  size_t start = 0;
  size_t length = 0;
  std::optional<size_t> equals;  // the first '=' outside quotes, from `start`
};

// Splits the file into logical lines. A line ends at a line break or a ';' outside quotes; a
// quoted part may span line breaks, a backslash takes the next character (a line break pair
// included) with it, and a line that starts with ';' is a comment to the end of its line.
class IniLineReader {
 public:
  explicit IniLineReader(std::string_view data) : data_(data) {}

  std::optional<IniLine> next() {
    IniLine line;
    size_t start = pos_;
    while (start < data_.size() && isLineSpace(data_[start]))
      ++start;
    bool inQuotes = false;
    size_t i = start;
    while (i < data_.size()) {
      const char c = data_[i++];
      if (c == '=') {
        if (!inQuotes && !line.equals) line.equals = i - 1;
      } else if (c == '\n' || c == '\r') {
        if (i == start + 1) {
          ++start;
        } else if (!inQuotes) {
          --i;
          break;
        }
      } else if (c == '\\') {
        if (i < data_.size()) {
          const char escaped = data_[i++];
          if (i < data_.size()) {
            const char after = data_[i];
            if ((escaped == '\n' && after == '\r') || (escaped == '\r' && after == '\n')) ++i;
          }
        }
      } else if (c == '"') {
        inQuotes = !inQuotes;
      } else if (c == ';') {
        if (i == start + 1) {
          while (i < data_.size() && data_[i] != '\n' && data_[i] != '\r')
            ++i;
          while (i < data_.size() && isLineSpace(data_[i]))
            ++i;
          start = i;
        } else if (!inQuotes) {
          --i;
          break;
        }
      }
    }
    pos_ = i;
    if (i == start) return std::nullopt;
    line.start = start;
    line.length = i - start;
    if (line.equals) *line.equals -= start;
    return line;
  }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

// Whether a section header names the top level: [General] in any case. [%General] is a group
// named General, as is any other name a group. A name that is General only without its byte
// order marks may be either, as the UTF-8 decoding may drop them.
enum class Section { topLevel, group, either };

Section headerSection(std::string_view line) {
  const size_t close = line.find(']');
  const std::string_view name =
      line.substr(1, close == std::string_view::npos ? line.npos : close - 1);
  if (equalsIgnoringAsciiCase(trimmed(name), "general")) return Section::topLevel;
  const std::string withoutMarks = withoutByteOrderMarks(name);
  if (withoutMarks.size() != name.size() &&
      equalsIgnoringAsciiCase(trimmed(withoutMarks), "general"))
    return Section::either;
  return Section::group;
}

bool isPlainAsciiKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '/') return false;
  }
  return true;
}

}  // namespace

IniSettingsFile IniSettingsFile::parse(std::string_view contents) {
  IniSettingsFile file;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool startsWithMark = contents.starts_with(kByteOrderMark);
  if (startsWithMark) contents.remove_prefix(kByteOrderMark.size());
  file.contents_.assign(contents);
  const std::string_view data = file.contents_;

  // Lines before the first header belong to the top level, and so do those of every
  // [General] section, however often it appears.
  Section section = Section::topLevel;
  IniLineReader reader(data);
  while (const auto line = reader.next()) {
    const std::string_view text = data.substr(line->start, line->length);
    if (text.front() == '[') {
      section = headerSection(text);
      continue;
    }
    if (section == Section::group || !line->equals) continue;
    const size_t valueStart = line->start + *line->equals + 1;
    IniKey key = decodeIniKey(trimmed(text.substr(0, *line->equals)));
    // Qt 6.4 keeps the blanks between a file's byte order mark and its first key as part of
    // that key; other versions may not, so that key is anyone's guess.
    if (startsWithMark && !data.empty() && isTrimmedSpace(data.front()) &&
        data.substr(0, line->start + 1).find_first_of("\n\r") == std::string_view::npos)
      key = {IniKey::Form::undecidable, {}};
    // A setting that may be in a group or not makes its key's answers unsure.
    if (section == Section::either && key.form == IniKey::Form::ascii)
      key = {IniKey::Form::undecidable, {}};
    file.entries_.push_back(
        Entry{std::move(key), valueStart, line->start + line->length - valueStart});
  }
  return file;
}

IniSettingsFile IniSettingsFile::read(const std::string& path) {
  // Not blocking: a named pipe in the file's place must not hold the command up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) {
    ::close(fd);
    // Qt cannot open a folder and reads nothing from a file whose size is 0; what it would make
    // of a pipe or a device is not worth guessing.
    const bool empty = S_ISDIR(status.st_mode) || S_ISREG(status.st_mode);
    return empty ? IniSettingsFile() : unknown();
  }
  std::string contents;
  char buffer[16384];
  bool failed = false;
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count > 0) {
      contents.append(buffer, static_cast<size_t>(count));
    } else if (count == 0) {
      break;
    } else if (errno != EINTR) {
      failed = true;
      break;
    }
  }
  ::close(fd);
  return failed ? unknown() : parse(contents);
}

IniSettingsFile IniSettingsFile::unknown() {
  IniSettingsFile file;
  file.unknown_ = true;
  return file;
}

IniValue IniSettingsFile::value(std::string_view key) const {
  if (unknown_ || !isPlainAsciiKey(key)) return IniValue::unsure();
  // Only the last line that may be the key's decides.
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (entry->key.form == IniKey::Form::undecidable) return IniValue::unsure();
    if (entry->key.form == IniKey::Form::ascii && entry->key.name == key) {
      return decodeIniValue(
          std::string_view(contents_).substr(entry->valueStart, entry->valueLength));
    }
  }
  return IniValue::absent();
}

}  // namespace orvik
