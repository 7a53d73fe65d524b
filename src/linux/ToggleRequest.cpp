/*
 * Writes and reads the one-line toggle request and finds the activation token it carries. The
 * writer adds the line break, while the parser expects it to be removed already; an empty token is
 * written as the bare verb.
 */
#include "linux/ToggleRequest.h"

#include <cctype>
#include <cstdlib>

namespace orvik {

namespace {

constexpr std::string_view kVerb = "toggle";
constexpr std::string_view kTokenPrefix = "token=";

}  // namespace

std::optional<ToggleRequest> parseToggleRequest(std::string_view line) {
  if (line == kVerb) return ToggleRequest{};
  // substr stops at the end of a short line, so "tog" simply fails to match. The space is part of
  // the comparison, which rules out "toggles".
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
    // A variable that is set but empty is passed over for the next one.
    if (value && *value) return value;
  }
  return {};
}

std::optional<std::uint32_t> startupIdTimestamp(std::string_view startupId) {
  // The last mark counts, as the text before it may contain another: "a_TIME1_TIME42" gives 42.
  auto mark = startupId.rfind("_TIME");
  if (mark == std::string_view::npos) return std::nullopt;
  std::string_view digits = startupId.substr(mark + 5);
  // Ten digits are enough for 4294967295 and cannot overflow the 64-bit sum; 4294967296 also has
  // ten and is refused by the range check below.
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
