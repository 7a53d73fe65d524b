#include "system/IniText.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace orvik {
namespace {

bool isAscii(unsigned char c) {
  return c < 0x80;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int octalDigit(char c) {
  return c >= '0' && c <= '7' ? c - '0' : -1;
}

bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t';
}

bool isSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

// Appends `bytes` as UTF-16. Returns false when they are not well-formed UTF-8 (overlong forms,
// encoded surrogates and code points past U+10FFFF included) or hold a byte order mark, which a
// streaming decoder may drop.
bool appendUtf8(std::string_view bytes, std::u16string& out) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (isAscii(lead)) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    int length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || isSurrogate(code) || code == 0xFEFF) return false;
    if (code >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += length;
  }
  return true;
}

// UTF-16 to UTF-8; nothing for a lone surrogate, which Qt versions have written differently.
std::optional<std::string> toUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (isSurrogate(code)) return std::nullopt;
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

IniValue textOf(std::u16string_view text) {
  auto utf8 = toUtf8(text);
  return utf8 ? IniValue::of(std::move(*utf8)) : IniValue::unsure();
}

// The value's text before the '@' forms are read: one string, or a list when unquoted commas
// split it. Blanks around items are dropped, except inside quotes and where an escape stands.
class ValueUnescaper {
 public:
  explicit ValueUnescaper(std::string_view raw) : raw_(raw) {}

  void run() {
    if (!readItems() || quoted_) return;
    trimTrailingBlanks();
  }

  bool broken() const { return broken_; }
  bool isList() const { return isList_; }
  // The items of a list; the whole text when there is no list.
  std::vector<std::u16string> items() {
    if (!isList_) return {current_};
    items_.push_back(current_);
    return items_;
  }

 private:
  // Returns false when the text ends inside an escape, where the last item keeps its blanks.
  bool readItems() {
    skipBlanks();
    while (pos_ < raw_.size()) {
      const char c = raw_[pos_];
      if (c == '\\') {
        if (!readEscape()) return false;
      } else if (c == '"') {
        ++pos_;
        quoted_ = true;
        inQuotes_ = !inQuotes_;
        if (!inQuotes_) skipBlanks();
      } else if (c == ',' && !inQuotes_) {
        finishItem();
        ++pos_;
        skipBlanks();
      } else {
        readPlainRun();
      }
    }
    return true;
  }

  // Up to the next character that means something, a comma inside quotes included.
  void readPlainRun() {
    size_t end = pos_ + 1;
    while (end < raw_.size() && raw_[end] != '\\' && raw_[end] != '"' && raw_[end] != ',')
      ++end;
    if (!appendUtf8(raw_.substr(pos_, end - pos_), current_)) broken_ = true;
    pos_ = end;
  }

  bool readEscape() {
    ++pos_;
    if (pos_ >= raw_.size()) return false;
    const char c = raw_[pos_++];
    if (const auto simple = simpleEscape(c)) {
      current_ += *simple;
    } else if (c == 'x') {
      if (pos_ >= raw_.size()) return false;
      if (hexDigit(raw_[pos_]) >= 0) return readNumber(16, hexDigit);
    } else if (octalDigit(c) >= 0) {
      --pos_;
      return readNumber(8, octalDigit);
    } else if (c == '\n' || c == '\r') {
      // A continued line: its break is one of \n, \r, \r\n and \n\r.
      if (pos_ < raw_.size() && (raw_[pos_] == '\n' || raw_[pos_] == '\r') && raw_[pos_] != c) {
        ++pos_;
      }
    } else if (!isAscii(static_cast<unsigned char>(c))) {
      // Qt drops just this byte and decodes the rest of the character as broken UTF-8.
      broken_ = true;
    }
    keepFrom_ = current_.size();
    return true;
  }

  // Digits up to the first that is not one, as a 16-bit unit: longer numbers wrap, as in Qt.
  bool readNumber(int base, int (*digit)(char)) {
    uint16_t value = 0;
    while (pos_ < raw_.size() && digit(raw_[pos_]) >= 0) {
      value = static_cast<uint16_t>(value * base + digit(raw_[pos_]));
      ++pos_;
    }
    current_ += static_cast<char16_t>(value);
    if (pos_ >= raw_.size()) return false;
    keepFrom_ = current_.size();
    return true;
  }

  static std::optional<char16_t> simpleEscape(char c) {
    switch (c) {
      case 'a':
        return u'\a';
      case 'b':
        return u'\b';
      case 'f':
        return u'\f';
      case 'n':
        return u'\n';
      case 'r':
        return u'\r';
      case 't':
        return u'\t';
      case 'v':
        return u'\v';
      case '"':
        return u'"';
      case '?':
        return u'?';
      case '\'':
        return u'\'';
      case '\\':
        return u'\\';
      default:
        return std::nullopt;
    }
  }

  void skipBlanks() {
    while (pos_ < raw_.size() && (raw_[pos_] == ' ' || raw_[pos_] == '\t'))
      ++pos_;
    keepFrom_ = current_.size();
  }

  void trimTrailingBlanks() {
    while (current_.size() > keepFrom_ && isBlank(current_.back()))
      current_.pop_back();
  }

  void finishItem() {
    if (!quoted_) trimTrailingBlanks();
    isList_ = true;
    items_.push_back(std::move(current_));
    current_.clear();
    quoted_ = false;
  }

  std::string_view raw_;
  size_t pos_ = 0;
  std::u16string current_;
  std::vector<std::u16string> items_;
  // Trailing blanks are trimmed down to here and no further.
  size_t keepFrom_ = 0;
  bool quoted_ = false;  // the current item has a quote in it
  bool inQuotes_ = false;
  bool isList_ = false;
  bool broken_ = false;
};

bool startsWith(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// @ByteArray(...) holds Latin-1 bytes that the program reads back as UTF-8.
IniValue byteArrayText(std::u16string_view inner) {
  std::string bytes;
  for (char16_t unit : inner) {
    if (unit > 0xFF) return IniValue::unsure();
    bytes += static_cast<char>(unit);
  }
  std::u16string decoded;
  if (!appendUtf8(bytes, decoded)) return IniValue::unsure();
  return textOf(decoded);
}

// A single value's '@' forms.
IniValue typedValue(std::u16string_view text) {
  if (!startsWith(text, u"@")) return textOf(text);
  if (startsWith(text, u"@@")) return textOf(text.substr(1));
  if (text.ends_with(u')')) {
    if (text == u"@Invalid()") return IniValue::absent();
    if (startsWith(text, u"@String(")) return textOf(text.substr(8, text.size() - 9));
    if (startsWith(text, u"@ByteArray(")) return byteArrayText(text.substr(11, text.size() - 12));
  }
  return IniValue::unsure();
}

// A list reads back joined with ','. An item that is a typed value makes it a list of values,
// which does not read back as text.
IniValue listValue(std::vector<std::u16string> items) {
  std::u16string joined;
  for (size_t i = 0; i < items.size(); ++i) {
    std::u16string_view item = items[i];
    if (startsWith(item, u"@")) {
      if (!startsWith(item, u"@@")) return IniValue::unsure();
      item.remove_prefix(1);
    }
    if (i > 0) joined += u',';
    joined += item;
  }
  return textOf(joined);
}

// The digits of a %XX or %UXXXX escape in a key: the character, nothing when Qt's number parsing
// surely refuses them (the '%' then stands for itself), or `undecidable` when it might accept them
// (blanks, signs, a 0x prefix).
struct KeyEscape {
  std::optional<char16_t> character;
  bool undecidable = false;
};

KeyEscape readKeyEscape(std::string_view digits) {
  uint16_t value = 0;
  bool allHex = true;
  for (char c : digits) {
    const int digit = hexDigit(c);
    if (digit < 0) {
      allHex = false;
      break;
    }
    value = static_cast<uint16_t>(value * 16 + digit);
  }
  if (allHex) return {value, false};
  // Qt's number parsing may stop at a NUL, reading only the digits before it.
  if (digits.find('\0') != std::string_view::npos) return {std::nullopt, true};
  for (char c : digits) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter && hexDigit(c) < 0 && c != 'x' && c != 'X') return {std::nullopt, false};
  }
  return {std::nullopt, true};
}

}  // namespace

std::string withoutByteOrderMarks(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t mark = text.find(kMark, at);
    out += text.substr(at, mark == std::string_view::npos ? mark : mark - at);
    if (mark == std::string_view::npos) break;
    at = mark + kMark.size();
  }
  return out;
}

IniKey decodeIniKey(std::string_view raw) {
  // Every Qt version reads a byte beyond ASCII as some character beyond ASCII; but a byte order
  // mark may be dropped by the UTF-8 decoding, so a key that is ASCII without its marks may be
  // that ASCII key, and an escape whose digits stop at a NUL still spans its four bytes, so it
  // may swallow such a byte.
  const std::string withoutMarks = withoutByteOrderMarks(raw);
  for (char c : withoutMarks) {
    if (!isAscii(static_cast<unsigned char>(c))) {
      const bool mayBeSwallowed = withoutMarks.find('%') != std::string::npos;
      return {mayBeSwallowed ? IniKey::Form::undecidable : IniKey::Form::nonAscii, {}};
    }
  }
  if (withoutMarks.size() != raw.size()) return {IniKey::Form::undecidable, {}};
  std::string name;
  size_t i = 0;
  while (i < raw.size()) {
    const char c = raw[i];
    if (c == '\\') {
      name += '/';
      ++i;
      continue;
    }
    if (c != '%' || i + 1 == raw.size()) {
      name += c;
      ++i;
      continue;
    }
    const bool wide = raw[i + 1] == 'U';
    const size_t first = wide ? i + 2 : i + 1;
    const size_t count = wide ? 4 : 2;
    if (first + count > raw.size()) {
      name += '%';
      ++i;
      continue;
    }
    const KeyEscape escape = readKeyEscape(raw.substr(first, count));
    if (escape.undecidable) return {IniKey::Form::undecidable, {}};
    if (!escape.character) {
      name += '%';
      ++i;
      continue;
    }
    if (*escape.character >= 0x80) return {IniKey::Form::nonAscii, {}};
    name += static_cast<char>(*escape.character);
    i = first + count;
  }
  return {IniKey::Form::ascii, std::move(name)};
}

IniValue decodeIniValue(std::string_view raw) {
  ValueUnescaper unescaper(raw);
  unescaper.run();
  if (unescaper.broken()) return IniValue::unsure();
  if (unescaper.isList()) return listValue(unescaper.items());
  return typedValue(unescaper.items().front());
}

}  // namespace orvik
