#include "index/DesktopEntryFile.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "text/Utf8Text.h"

namespace orvik {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isControl(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// Well-formed UTF-8 without NUL, as desktop files must be.
bool isTextUtf8(std::string_view text) {
  return text.find('\0') == std::string_view::npos && isUtf8(text);
}

// Whether the character at `at` may be part of a locale name: a letter or digit in any script,
// or one of "-_.@".
bool isLocaleCharacter(std::string_view key, std::size_t at) {
  char c = key[at];
  if (static_cast<unsigned char>(c) < 0x80)
    return isAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == '@';
  std::size_t length = 1;
  while (length < 4 && at + length < key.size() &&
         (static_cast<unsigned char>(key[at + length]) & 0xc0) == 0x80)
    ++length;
  std::string_view character = key.substr(at, length);
  if (!isTextUtf8(character)) return false;
  UChar32 codePoint = 0;
  int32_t offset = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(character.data()), offset,
          static_cast<int32_t>(character.size()), codePoint);
  return codePoint >= 0 && offset == static_cast<int32_t>(character.size()) && u_isalnum(codePoint);
}

// A key, optionally with a "[locale]" suffix; spaces inside are tolerated, not around it.
bool isKeyName(std::string_view key) {
  std::size_t q = 0;
  while (q < key.size() && key[q] != '[' && key[q] != ']')
    ++q;
  if (q == 0 || key[0] == ' ' || key[q - 1] == ' ') return false;
  if (q < key.size() && key[q] == '[') {
    ++q;
    while (q < key.size() && isLocaleCharacter(key, q)) {
      // Steps as the desktop's reader does: to the next byte that does not continue a character.
      ++q;
      while (q < key.size() && (static_cast<unsigned char>(key[q]) & 0xc0) == 0x80)
        ++q;
    }
    if (q == key.size() || key[q] != ']') return false;
    ++q;
  }
  return q == key.size();
}

bool isGroupName(std::string_view name) {
  return !name.empty() && std::none_of(name.begin(), name.end(),
                                       [](char c) { return c == '[' || c == ']' || isControl(c); });
}

// Unescapes a raw value; with `items`, also splits it at unescaped ';' (a last empty item is
// dropped). An unknown escape or a trailing backslash makes a list unreadable; in a single string
// the desktop keeps the unknown escape as written and drops the trailing backslash.
bool unescape(std::string_view raw, std::string& text, std::vector<std::string>* items) {
  text.clear();
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c != '\\') {
      if (items && c == ';') {
        items->push_back(text);
        text.clear();
        continue;
      }
      text += c;
      continue;
    }
    if (++i == raw.size()) return !items;
    switch (raw[i]) {
      case 's':
        text += ' ';
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case '\\':
        text += '\\';
        break;
      case ';':
        if (items) {
          text += ';';
          break;
        }
        [[fallthrough]];
      default:
        if (items) return false;
        text += '\\';
        text += raw[i];
    }
  }
  if (items && !text.empty()) items->push_back(text);
  return true;
}

}  // namespace

std::optional<DesktopEntryFile> DesktopEntryFile::parse(std::string_view text,
                                                        std::string_view group) {
  DesktopEntryFile file;
  file.values_.reserve(64);
  // No text file holds a NUL byte; the desktop's reader treats one inconsistently, so such a file
  // is refused outright.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  bool inGroup = false;
  bool inEntryGroup = false;
  bool inFirstGroup = false;
  std::string_view firstGroup;
  std::size_t lineStart = 0;
  while (lineStart < text.size()) {
    std::size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string_view line = text.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t first = 0;
    while (first < line.size() && isSpace(line[first]))
      ++first;
    line.remove_prefix(first);
    if (line.empty() || line.front() == '#') continue;

    if (line.front() == '[') {
      std::size_t close = line.find(']');
      if (close != std::string_view::npos &&
          line.find_first_not_of(" \t", close + 1) == std::string_view::npos) {
        std::string_view name = line.substr(1, close - 1);
        if (!isGroupName(name)) return std::nullopt;
        if (!inGroup) firstGroup = name;
        inGroup = true;
        inFirstGroup = name == firstGroup;
        inEntryGroup = name == group;
        continue;
      }
    }
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    std::size_t keyEnd = equals;
    while (keyEnd > 0 && isSpace(line[keyEnd - 1]))
      --keyEnd;
    std::string_view key = line.substr(0, keyEnd);
    if (!isKeyName(key) || !inGroup) return std::nullopt;
    std::size_t valueStart = equals + 1;
    while (valueStart < line.size() && isSpace(line[valueStart]))
      ++valueStart;
    std::string_view raw = line.substr(valueStart);
    // A first group that declares a legacy encoding is not read at all.
    if (inFirstGroup && key == "Encoding" && !equalsIgnoringAsciiCase(raw, "UTF-8"))
      return std::nullopt;
    if (inEntryGroup) file.values_.push_back({key, raw});
  }
  return file;
}

const std::string_view* DesktopEntryFile::find(std::string_view key) const {
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->key == key) return &it->raw;
  return nullptr;
}

std::optional<std::string> DesktopEntryFile::string(std::string_view key) const {
  const std::string_view* raw = find(key);
  if (!raw || !isTextUtf8(*raw)) return std::nullopt;
  std::string text;
  if (!unescape(*raw, text, nullptr)) return std::nullopt;
  return text;
}

std::optional<std::string> DesktopEntryFile::localeString(
    std::string_view key, const std::vector<std::string>& languages) const {
  std::string localized;
  for (const auto& language : languages) {
    localized.assign(key);
    localized += '[';
    localized += language;
    localized += ']';
    if (auto text = string(localized)) return text;
  }
  return string(key);
}

bool DesktopEntryFile::boolean(std::string_view key) const {
  const std::string_view* raw = find(key);
  if (!raw) return false;
  std::string_view value = *raw;
  while (!value.empty() && isSpace(value.back()))
    value.remove_suffix(1);
  return value == "true" || value == "1";
}

std::vector<std::string> DesktopEntryFile::stringList(std::string_view key) const {
  std::vector<std::string> items;
  const std::string_view* raw = find(key);
  if (!raw || !isTextUtf8(*raw)) return items;
  std::string text;
  if (!unescape(*raw, text, &items)) items.clear();
  return items;
}

}  // namespace orvik
