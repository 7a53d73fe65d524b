#include "linux/ToggleRequest.h"

#include <cctype>
#include <cstdlib>

namespace orvik {

namespace {

constexpr std::string_view kVerb = "toggle";
constexpr std::string_view kTokenPrefix = "token=";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
    int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::optional<ToggleRequest> parseToggleRequest(std::string_view line) {
  if (line == kVerb) return ToggleRequest{};
  if (line.substr(0, kVerb.size() + 1) != "toggle ") return std::nullopt;
  std::string_view argument = line.substr(kVerb.size() + 1);
  if (argument.substr(0, kTokenPrefix.size()) != kTokenPrefix) return std::nullopt;
  auto token = percentDecoded(argument.substr(kTokenPrefix.size()));
  // A token is printable text; anything else is not from a client of ours.
  if (!token) return std::nullopt;
  for (char c : *token)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
  return ToggleRequest{*token};
}

std::string toggleRequestLine(std::string_view activationToken) {
  if (activationToken.empty()) return std::string(kVerb) + "\n";
  return std::string(kVerb) + " " + std::string(kTokenPrefix) + percentEncoded(activationToken) +
         "\n";
}

std::string activationTokenFromEnvironment() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const char* value = std::getenv(name);
    if (value && *value) return value;
  }
  return {};
}

std::optional<std::uint32_t> startupIdTimestamp(std::string_view startupId) {
  auto mark = startupId.rfind("_TIME");
  if (mark == std::string_view::npos) return std::nullopt;
  std::string_view digits = startupId.substr(mark + 5);
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t time = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    time = time * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (time == 0 || time > 0xffffffffu) return std::nullopt;
  return static_cast<std::uint32_t>(time);
}

}  // namespace orvik
