/*
 * Writes and reads the one-line requests of the local socket. Encoding escapes each space and line
 * feed inside an argument, so in a finished line a space can only separate and a line feed can
 * only end. decodeRequest relies on this: it cuts the line at spaces first and decodes each piece
 * afterwards. The verb is written and read without escaping, so callers must pass one free of
 * spaces and line feeds.
 */
#include "app/RequestLine.h"

namespace orvik {
namespace {

bool isUnreserved(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

std::optional<int> hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

}  // namespace

std::string percentEncoded(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      out += c;
    } else {
      out += '%';
      // The high four bits come first: a space is byte 0x20, so it becomes "%20".
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must lie inside the text: "%20" passes with 0 + 2 < 3, while "%2" stops here
      // with 2 >= 2.
      if (i + 2 >= text.size()) return std::nullopt;
      const auto high = hexValue(text[i + 1]);
      const auto low = hexValue(text[i + 2]);
      if (!high || !low) return std::nullopt;
      // For "%C3" this is 12 * 16 + 3 = 195. The loop's own step then moves past the last digit.
      out += static_cast<char>((*high << 4) | *low);
      i += 2;
    } else if (isUnreserved(static_cast<unsigned char>(c)) || c == '=') {
      // "=" stays as it is in "name=value" arguments.
      out += c;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string encodeRequest(std::string_view verb, const std::vector<std::string>& arguments) {
  std::string line(verb);
  for (const auto& argument : arguments) {
    line += ' ';
    line += percentEncoded(argument);
  }
  line += '\n';
  return line;
}

std::optional<RequestLine> decodeRequest(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  RequestLine request;
  std::size_t space = line.find(' ');
  request.verb = std::string(line.substr(0, space));
  // An empty line, or one that starts with a space, has no verb.
  if (request.verb.empty()) return std::nullopt;
  // Each space opens an argument, even an empty one: "query a " gives "a" and "". Empty arguments
  // therefore survive encoding and decoding, but doubled spaces are not merged.
  while (space != std::string_view::npos) {
    const std::size_t start = space + 1;
    space = line.find(' ', start);
    auto argument = percentDecoded(line.substr(
        start, space == std::string_view::npos ? std::string_view::npos : space - start));
    if (!argument) return std::nullopt;
    request.arguments.push_back(std::move(*argument));
  }
  return request;
}

std::string payloadAnswer(std::string_view payload) {
  return "ok " + std::to_string(payload.size()) + "\n" + std::string(payload);
}

}  // namespace orvik
