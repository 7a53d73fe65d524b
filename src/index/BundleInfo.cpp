/*
 * Extracts the identifier and the background-only setting from property-list data, trying the
 * cheapest way first. A strict XML reader, then a strict binary reader, walk the bytes in place;
 * each gives up when it meets something outside its subset, and the full parser then decides.
 * Giving up therefore means "not handled here", not "invalid". Both readers also walk nested
 * values that nobody asked for, since they answer only after following the structure to its end.
 * The views they pass around point into the caller's data, and only the wanted values are copied
 * into the result.
 */
#include "index/BundleInfo.h"

#include <cstdint>
#include <utility>

#include "index/InfoPlist.h"

namespace orvik {
namespace {

constexpr std::string_view kIdentifierKey = "CFBundleIdentifier";
constexpr std::string_view kBackgroundOnlyKey = "LSBackgroundOnly";
constexpr int kMaxDepth = 32;

// Carriage return is left out, so text with Windows line ends is declined here and goes to the
// full parser.
bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// A cursor over XML text that accepts only the plain subset written by property-list tools.
class SimpleXml {
 public:
  explicit SimpleXml(std::string_view text) : text_(text) {}

  void skipSpace() {
    while (pos_ < text_.size() && isXmlSpace(text_[pos_]))
      ++pos_;
  }
  bool atEnd() const { return pos_ == text_.size(); }
  bool take(std::string_view literal) {
    if (text_.substr(pos_, literal.size()) != literal) return false;
    pos_ += literal.size();
    return true;
  }
  // The text up to the next '<', which must be plain: no entity, no carriage return.
  std::optional<std::string_view> plainText() {
    auto end = text_.find('<', pos_);
    if (end == std::string_view::npos) return std::nullopt;
    auto content = text_.substr(pos_, end - pos_);
    for (char c : content)
      if (c == '&' || c == '\r' || c == '>' || c == '\0') return std::nullopt;
    pos_ = end;
    return content;
  }
  // The name of the next tag, "<name>" or "<name/>" (`empty` tells which); only "</" ends.
  std::optional<std::string_view> openTag(bool& empty) {
    if (!take("<")) return std::nullopt;
    std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] >= 'a' && text_[pos_] <= 'z')
      ++pos_;
    std::string_view name = text_.substr(start, pos_ - start);
    if (name.empty()) return std::nullopt;
    empty = take("/");
    if (!take(">")) return std::nullopt;
    return name;
  }
  // Puts the cursor back on a mismatch, so a caller can try the closing tag first and then read
  // the same spot as an opening tag. `openTag` does not do this, and its callers give up when it
  // fails.
  bool closeTag(std::string_view name) {
    std::size_t start = pos_;
    if (take("</") && take(name) && take(">")) return true;
    pos_ = start;
    return false;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

enum class Kind { string, boolean, other };

struct Value {
  Kind kind = Kind::other;
  std::string_view text;
  bool flag = false;
};

bool isPlainInteger(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  // A lone minus sign ends up empty here and is refused. Eighteen digits at most stay below 2^63,
  // about 9.22e18, so the value fits a signed 64-bit integer.
  if (text.empty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool readValue(SimpleXml& xml, int depth, Value& value);

// The members of a dictionary whose "<dict>" was just read; `top` collects the two wanted keys.
bool readDictionary(SimpleXml& xml, int depth, BundleInfo* top) {
  bool sawIdentifier = false;
  bool sawBackground = false;
  for (;;) {
    xml.skipSpace();
    if (xml.closeTag("dict")) return true;
    bool empty = false;
    auto tag = xml.openTag(empty);
    if (!tag || *tag != "key" || empty) return false;
    auto key = xml.plainText();
    if (!key || key->empty() || !xml.closeTag("key")) return false;
    xml.skipSpace();
    Value value;
    if (!readValue(xml, depth, value)) return false;
    // Values in nested dictionaries are read only to get past them; an identifier there is not the
    // bundle's.
    if (!top) continue;
    if (*key == kIdentifierKey) {
      // A repeated key is left to the full parser to settle.
      if (std::exchange(sawIdentifier, true)) return false;
      // A value of another kind, such as an integer, leaves the field unset yet does not make the
      // reader decline.
      if (value.kind == Kind::string) top->identifier = std::string(value.text);
    } else if (*key == kBackgroundOnlyKey) {
      if (std::exchange(sawBackground, true)) return false;
      if (value.kind == Kind::string) top->backgroundOnlyText = std::string(value.text);
      if (value.kind == Kind::boolean) top->backgroundOnlyFlag = value.flag;
    }
  }
}

bool readValue(SimpleXml& xml, int depth, Value& value) {
  // Each container adds one to the depth, so input nested past `kMaxDepth` is declined instead of
  // recursing without bound.
  if (depth > kMaxDepth) return false;
  bool empty = false;
  auto tag = xml.openTag(empty);
  if (!tag) return false;
  // Among self-closed tags only the two booleans are taken; an empty string, array or dictionary
  // written that way is declined.
  if (empty) {
    if (*tag == "true" || *tag == "false") {
      value = {Kind::boolean, {}, *tag == "true"};
      return true;
    }
    return false;
  }
  if (*tag == "string") {
    auto text = xml.plainText();
    if (!text || !xml.closeTag("string")) return false;
    value = {Kind::string, *text, false};
    return true;
  }
  if (*tag == "integer") {
    auto text = xml.plainText();
    return text && isPlainInteger(*text) && xml.closeTag("integer");
  }
  if (*tag == "dict") return readDictionary(xml, depth + 1, nullptr);
  if (*tag == "array") {
    for (;;) {
      xml.skipSpace();
      if (xml.closeTag("array")) return true;
      Value element;
      if (!readValue(xml, depth + 1, element)) return false;
    }
  }
  return false;
}

// The binary form, walked in place over the plain objects Info.plists hold (booleans, small
// integers, ASCII strings, arrays, dictionaries); anything else, or anything out of the ordinary
// in the layout, declines.
class SimpleBinary {
 public:
  explicit SimpleBinary(std::string_view data) : data_(data) {}

  std::optional<BundleInfo> read() {
    constexpr std::size_t kHeader = 8;
    constexpr std::size_t kTrailer = 32;
    // Anything under 40 bytes cannot hold both header and trailer. In a 100-byte file the trailer
    // starts at 68, with the offset size at 74 and the reference size at 75.
    if (data_.size() < kHeader + kTrailer || data_.substr(0, kHeader) != "bplist00")
      return std::nullopt;
    std::size_t trailer = data_.size() - kTrailer;
    offsetSize_ = byte(trailer + 6);
    refSize_ = byte(trailer + 7);
    std::uint64_t objects = number(trailer + 8, 8);
    std::uint64_t root = number(trailer + 16, 8);
    std::uint64_t table = number(trailer + 24, 8);
    if (offsetSize_ == 0 || offsetSize_ > 8 || refSize_ == 0 || refSize_ > 8) return std::nullopt;
    if (objects == 0 || objects > (1u << 20) || root >= objects) return std::nullopt;
    if (table < kHeader || table >= trailer || (trailer - table) / offsetSize_ < objects)
      return std::nullopt;
    objects_ = objects;
    table_ = table;
    BundleInfo info;
    if (!object(root, 0, &info)) return std::nullopt;
    return info;
  }

 private:
  std::size_t byte(std::size_t at) const { return static_cast<unsigned char>(data_[at]); }
  // Big-endian, with at most 8 bytes so that nothing is shifted out: 0x01 0x02 gives 1 * 256 + 2 =
  // 258.
  std::uint64_t number(std::size_t at, std::size_t size) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
      value = (value << 8) | byte(at + i);
    return value;
  }

  // The start of object `index`, or nothing when it lies outside the objects' area.
  std::optional<std::size_t> start(std::uint64_t index) const {
    // The caller must pass an index below the object count, or this would read past the table.
    std::uint64_t at = number(table_ + index * offsetSize_, offsetSize_);
    if (at < 8 || at >= table_) return std::nullopt;
    return static_cast<std::size_t>(at);
  }

  // The length of a string or container whose marker is at `at`; `body` is where it begins.
  std::optional<std::size_t> length(std::size_t at, std::size_t& body) const {
    std::size_t count = byte(at) & 0x0f;
    body = at + 1;
    // A low half of 15 means the length follows as an integer object: 0x5f 0x10 0x14 starts a
    // string of 20 characters whose body begins at `at` + 3.
    if (count != 0x0f) return count;
    if (body >= table_) return std::nullopt;
    std::size_t marker = byte(body);
    if ((marker & 0xf0) != 0x10 || (marker & 0x0f) > 3) return std::nullopt;
    std::size_t size = std::size_t{1} << (marker & 0x0f);
    if (body + 1 + size > table_) return std::nullopt;
    std::uint64_t value = number(body + 1, size);
    body += 1 + size;
    // No length can exceed the area itself; refusing larger ones here also keeps the callers' sums
    // and products from overflowing.
    if (value > table_) return std::nullopt;
    return static_cast<std::size_t>(value);
  }

  std::optional<std::string_view> asciiString(std::size_t at) const {
    if ((byte(at) & 0xf0) != 0x50) return std::nullopt;
    std::size_t body = 0;
    auto count = length(at, body);
    if (!count || body + *count > table_) return std::nullopt;
    auto text = data_.substr(body, *count);
    for (char c : text)
      if (c <= 0 || c > 0x7e) return std::nullopt;
    return text;
  }

  // Walks the object at `index` and whatever it refers to. `top` is non-null for the root only,
  // which must be a dictionary.
  bool object(std::uint64_t index, int depth, BundleInfo* top) {
    // The depth test must come before the write to `path_`, whose 33 slots serve depths 0 to 32.
    // The visit count bounds the work when many containers share the same children, since a shared
    // object is walked again for each reference.
    if (depth > kMaxDepth || ++visited_ > 100000) return false;
    // An object that is its own ancestor would recurse in a loop. Sharing between siblings is
    // allowed, as only the current path is compared.
    for (int i = 0; i < depth; ++i)
      if (path_[i] == index) return false;
    path_[depth] = index;
    auto at = start(index);
    if (!at) return false;
    std::size_t marker = byte(*at);
    if (top && (marker & 0xf0) != 0xd0) return false;
    if (marker == 0x08 || marker == 0x09) return true;
    if ((marker & 0xf0) == 0x10) {
      std::size_t size = std::size_t{1} << (marker & 0x0f);
      return (marker & 0x0f) <= 3 && *at + 1 + size <= table_;
    }
    if ((marker & 0xf0) == 0x50) return asciiString(*at).has_value();
    if ((marker & 0xf0) != 0xa0 && (marker & 0xf0) != 0xd0) return false;
    bool isDictionary = (marker & 0xf0) == 0xd0;
    std::size_t refs = 0;
    auto count = length(*at, refs);
    if (!count) return false;
    // A dictionary stores all key references first, then the values in the same order. With 3
    // members, references 0 to 2 are keys and 3 to 5 values, so value 4 belongs to key 4 - 3 = 1.
    std::size_t total = isDictionary ? 2 * *count : *count;
    if (refs + total * refSize_ > table_) return false;
    bool sawIdentifier = false;
    bool sawBackground = false;
    for (std::size_t i = 0; i < total; ++i) {
      std::uint64_t child = number(refs + i * refSize_, refSize_);
      if (child >= objects_) return false;
      if (isDictionary && i < *count) {
        auto keyAt = start(child);
        if (!keyAt) return false;
        auto key = asciiString(*keyAt);
        if (!key || key->empty()) return false;
        continue;
      }
      if (!object(child, depth + 1, nullptr)) return false;
      if (!top) continue;
      // The first half of the loop has already checked this key, and the call above the value, so
      // neither lookup comes back empty.
      auto keyAt = start(number(refs + (i - *count) * refSize_, refSize_));
      std::string_view key = *asciiString(*keyAt);
      auto valueAt = *start(child);
      std::size_t valueMarker = byte(valueAt);
      if (key == kIdentifierKey) {
        if (std::exchange(sawIdentifier, true)) return false;
        if (auto text = asciiString(valueAt)) top->identifier = std::string(*text);
      } else if (key == kBackgroundOnlyKey) {
        if (std::exchange(sawBackground, true)) return false;
        if (auto text = asciiString(valueAt)) top->backgroundOnlyText = std::string(*text);
        if (valueMarker == 0x08 || valueMarker == 0x09)
          top->backgroundOnlyFlag = valueMarker == 0x09;
      }
    }
    return true;
  }

  std::string_view data_;
  std::size_t offsetSize_ = 0;
  std::size_t refSize_ = 0;
  std::uint64_t objects_ = 0;
  std::uint64_t table_ = 0;
  std::size_t visited_ = 0;
  std::uint64_t path_[kMaxDepth + 1] = {};
};

}  // namespace

std::optional<BundleInfo> BundleInfo::read(std::string_view data) {
  // A result ends the search even when its fields are unset, as with a dictionary that lacks both
  // keys.
  if (auto info = readSimpleXml(data)) return info;
  if (auto info = readSimpleBinary(data)) return info;
  return readFully(data);
}

std::optional<BundleInfo> BundleInfo::readSimpleBinary(std::string_view data) {
  return SimpleBinary(data).read();
}

std::optional<BundleInfo> BundleInfo::readFully(std::string_view data) {
  auto plist = InfoPlist::parse(data);
  if (!plist) return std::nullopt;
  // `data()` works as a C string here because each constant views a whole literal, which ends in a
  // NUL.
  return BundleInfo{plist->string(kIdentifierKey.data()), plist->boolean(kBackgroundOnlyKey.data()),
                    plist->string(kBackgroundOnlyKey.data())};
}

std::optional<BundleInfo> BundleInfo::readSimpleXml(std::string_view data) {
  SimpleXml xml(data);
  // Only the exact preamble property-list tools write; any other goes to the full parser.
  if (!xml.take(R"(<?xml version="1.0" encoding="UTF-8"?>)")) return std::nullopt;
  xml.skipSpace();
  if (xml.take(R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" )"
               R"("http://www.apple.com/DTDs/PropertyList-1.0.dtd">)"))
    xml.skipSpace();
  if (!xml.take("<plist version=\"1.0\">")) return std::nullopt;
  xml.skipSpace();
  if (!xml.take("<dict>")) return std::nullopt;
  BundleInfo info;
  if (!readDictionary(xml, 1, &info)) return std::nullopt;
  xml.skipSpace();
  if (!xml.closeTag("plist")) return std::nullopt;
  xml.skipSpace();
  if (!xml.atEnd()) return std::nullopt;
  return info;
}

}  // namespace orvik
