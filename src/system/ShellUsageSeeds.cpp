/*
 * Turns GNOME Shell's application state XML into launch statistics for the applications it is
 * asked about. A small forward-only scanner walks the text from one '<' to the next, reads each
 * tag with its attributes and ignores nesting, so an application element counts wherever it
 * stands. Entries with the same id are merged, and the result is then narrowed to the given
 * applications. Text that breaks off inside a tag or comment ends the scan, and what was gathered
 * before it is kept.
 */
#include "system/ShellUsageSeeds.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>

#include "stores/SaturatingAdd.h"

namespace orvik {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Appends `cp` as UTF-8 in one to four bytes; for example 0xE9 becomes C3 A9. Zero, surrogates and
// values above 0x10FFFF are no usable characters and add nothing.
void appendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Attribute values with XML's five named entities and numeric character references resolved.
std::string unescape(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    auto end = raw.find(';', i);
    // Without a closing ';' nothing more can be resolved, so the rest is copied as it stands.
    if (end == std::string_view::npos) {
      out += raw.substr(i);
      break;
    }
    auto entity = raw.substr(i + 1, end - i - 1);
    if (entity == "amp")
      out += '&';
    else if (entity == "lt")
      out += '<';
    else if (entity == "gt")
      out += '>';
    else if (entity == "quot")
      out += '"';
    else if (entity == "apos")
      out += '\'';
    else if (entity.size() > 1 && entity[0] == '#') {
      bool hex = entity[1] == 'x' || entity[1] == 'X';
      auto digits = entity.substr(hex ? 2 : 1);
      std::uint32_t cp = 0;
      auto [ptr, ec] =
          std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      // The digits must be used up to the last one: "&#65;" gives "A", while "&#6x;" and "&#x;"
      // vanish from the output.
      if (ec == std::errc() && ptr == digits.data() + digits.size()) appendCodePoint(out, cp);
    } else {
      // An unknown entity is kept whole, with its '&' and ';'.
      out += raw.substr(i, end - i + 1);
    }
    // Leaves `i` on the ';', which the loop's increment then steps over.
    i = end;
  }
  return out;
}

// The whole text must be a decimal number that fits 64 bits: "-12" is accepted, but "12a", "+12",
// " 12" and an empty text give nothing.
std::optional<std::int64_t> integer(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::int64_t value = 0;
  auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || ptr != text->data() + text->size()) return std::nullopt;
  return value;
}

// `name` points into the scanned text and is valid only as long as that text; the attribute values
// are unescaped copies.
struct Tag {
  std::string_view name;
  std::map<std::string, std::string> attributes;
};

// Reads the tag starting at `text[pos]` == '<'; `pos` ends past its '>'.
std::optional<Tag> readTag(std::string_view text, std::size_t& pos) {
  ++pos;
  auto nameStart = pos;
  while (pos < text.size() && !isSpace(text[pos]) && text[pos] != '>' && text[pos] != '/')
    ++pos;
  Tag tag{text.substr(nameStart, pos - nameStart), {}};
  for (;;) {
    // A '/' is skipped like a space, so a self-closing tag reads the same as an opening one.
    while (pos < text.size() && (isSpace(text[pos]) || text[pos] == '/'))
      ++pos;
    if (pos >= text.size()) return std::nullopt;
    if (text[pos] == '>') {
      ++pos;
      return tag;
    }
    auto attrStart = pos;
    while (pos < text.size() && !isSpace(text[pos]) && text[pos] != '=' && text[pos] != '>')
      ++pos;
    auto attrName = text.substr(attrStart, pos - attrStart);
    while (pos < text.size() && isSpace(text[pos]))
      ++pos;
    // A name without '=' is dropped and reading goes on from the current character, which is
    // either the tag's '>' or the start of the next attribute.
    if (pos >= text.size() || text[pos] != '=') continue;
    ++pos;
    while (pos < text.size() && isSpace(text[pos]))
      ++pos;
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) continue;
    char quote = text[pos++];
    auto valueEnd = text.find(quote, pos);
    // With the closing quote missing, the end of the tag cannot be told, so the tag is given up. A
    // '>' inside quotes is part of the value and does not end the tag.
    if (valueEnd == std::string_view::npos) return std::nullopt;
    // If an attribute is repeated in a tag, the last value stays.
    tag.attributes[std::string(attrName)] = unescape(text.substr(pos, valueEnd - pos));
    pos = valueEnd + 1;
  }
}

std::optional<std::string> attribute(const Tag& tag, const std::string& name) {
  auto found = tag.attributes.find(name);
  if (found == tag.attributes.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::map<std::string, LaunchStats> parseShellApplicationState(std::string_view xml) {
  std::map<std::string, LaunchStats> seeds;
  std::size_t pos = 0;
  // Each branch below either leaves the loop or moves `pos` past this '<', so the scan cannot
  // stall.
  while ((pos = xml.find('<', pos)) != std::string_view::npos) {
    // Must be tested before the general "<!" case, which stops at the first '>': a comment may
    // contain whole tags, and those would then be read as entries.
    if (xml.substr(pos, 4) == "<!--") {
      auto end = xml.find("-->", pos + 4);
      if (end == std::string_view::npos) break;
      pos = end + 3;
      continue;
    }
    if (xml.substr(pos, 2) == "<?" || xml.substr(pos, 2) == "<!" || xml.substr(pos, 2) == "</") {
      auto end = xml.find('>', pos);
      if (end == std::string_view::npos) break;
      pos = end + 1;
      continue;
    }
    auto tag = readTag(xml, pos);
    if (!tag) break;
    if (tag->name != "application") continue;

    auto id = attribute(*tag, "id");
    auto lastSeen = integer(attribute(*tag, "last-seen"));
    if (!id || id->empty() || !lastSeen) continue;
    auto score = attribute(*tag, "score") ? integer(attribute(*tag, "score")) : std::nullopt;
    std::int64_t count = score.value_or(1);
    if (score && *score <= 0) continue;
    // Beyond WallTime's range the date is meaningless; such an entry is no usable seed.
    constexpr std::int64_t kLimit = 9'000'000'000;
    if (*lastSeen > kLimit || *lastSeen < -kLimit) continue;
    WallTime seen{std::chrono::seconds(*lastSeen)};

    // An id seen with score 3 at time 100 and again with score 5 at time 90 ends with count 8 and
    // last use 100. The sum saturates, so huge scores cannot overflow it.
    auto [entry, inserted] = seeds.try_emplace(*id, LaunchStats{count, seen});
    if (!inserted) {
      entry->second.count = saturatingAdd(entry->second.count, count);
      if (seen > entry->second.lastUsed) entry->second.lastUsed = seen;
    }
  }
  return seeds;
}

std::map<std::string, LaunchStats> ShellUsageSeeds::seedsFor(const std::vector<AppEntry>& apps) {
  std::ifstream in(stateFile_, std::ios::binary);
  if (!in) return {};
  std::string xml((std::istreambuf_iterator<char>(in)), {});
  auto known = parseShellApplicationState(xml);
  std::map<std::string, LaunchStats> seeds;
  // Only ids that exactly match one of `apps` pass, so entries for applications not in the list
  // never become seeds.
  for (const auto& app : apps) {
    auto found = known.find(app.desktopFileID);
    if (found != known.end()) seeds[app.desktopFileID] = found->second;
  }
  return seeds;
}

}  // namespace orvik
