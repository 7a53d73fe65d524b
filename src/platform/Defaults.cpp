/*
 * Converts settings between their stored text and typed values, on top of the text access each
 * implementation supplies. Both readers share `parseNumber`, which accepts the whole text or
 * nothing, so a text such as "maybe" is false to `boolValue` and 0 to `doubleValue`.
 */
#include "platform/Defaults.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace orvik {
namespace {

std::optional<double> parseNumber(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  // `std::from_chars` accepts no leading plus sign, so " +5 " is trimmed to "5" first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must reach the end of the text: "5px" stops at the "p" and gives nothing.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

bool Defaults::boolValue(std::string_view key) const {
  auto text = stringValue(key);
  if (!text) return false;
  if (equalsIgnoringCase(*text, "true") || equalsIgnoringCase(*text, "yes")) return true;
  auto number = parseNumber(*text);
  return number && *number != 0;
}

std::optional<double> Defaults::doubleValue(std::string_view key) const {
  auto text = stringValue(key);
  if (!text) return std::nullopt;
  return parseNumber(*text).value_or(0.0);
}

void Defaults::setDouble(std::string_view key, double value) {
  char buffer[64];
  // Seventeen significant digits are enough to tell any two finite doubles apart.
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  setString(key, buffer);
}

}  // namespace orvik
