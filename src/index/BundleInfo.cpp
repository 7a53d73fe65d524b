#include "index/BundleInfo.h"

#include <utility>

#include "index/InfoPlist.h"

namespace orvik {
namespace {

constexpr std::string_view kIdentifierKey = "CFBundleIdentifier";
constexpr std::string_view kBackgroundOnlyKey = "LSBackgroundOnly";
constexpr int kMaxDepth = 32;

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
    if (!top) continue;
    if (*key == kIdentifierKey) {
      // A repeated key is left to the full parser to settle.
      if (std::exchange(sawIdentifier, true)) return false;
      if (value.kind == Kind::string) top->identifier = std::string(value.text);
    } else if (*key == kBackgroundOnlyKey) {
      if (std::exchange(sawBackground, true)) return false;
      if (value.kind == Kind::string) top->backgroundOnlyText = std::string(value.text);
      if (value.kind == Kind::boolean) top->backgroundOnlyFlag = value.flag;
    }
  }
}

bool readValue(SimpleXml& xml, int depth, Value& value) {
  if (depth > kMaxDepth) return false;
  bool empty = false;
  auto tag = xml.openTag(empty);
  if (!tag) return false;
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

}  // namespace

std::optional<BundleInfo> BundleInfo::read(std::string_view data) {
  if (auto info = readSimpleXml(data)) return info;
  return readFully(data);
}

std::optional<BundleInfo> BundleInfo::readFully(std::string_view data) {
  auto plist = InfoPlist::parse(data);
  if (!plist) return std::nullopt;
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
