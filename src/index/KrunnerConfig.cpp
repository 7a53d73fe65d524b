/*
 * Scans krunnerrc line by line and collects the plugin switches of one group. Whatever does not
 * fit is skipped, so a damaged line costs only itself. All parsing is done on views into the
 * caller's text; only the plugin ids are copied, into the returned map.
 */
#include "index/KrunnerConfig.h"

#include <algorithm>
#include <optional>

namespace orvik {
namespace {

constexpr std::string_view kPluginsGroup = "[Plugins]";
constexpr std::string_view kEnabledSuffix = "Enabled";

std::string_view trimmed(std::string_view text) {
  // Carriage returns count as space, so files with CRLF line ends compare equal to the group name
  // too.
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && space(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && space(text.back()))
    text.remove_suffix(1);
  return text;
}

// KDE's reading of a boolean; nothing for any other text.
std::optional<bool> kdeBoolean(std::string_view value) {
  std::string lower(value);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  if (lower == "true" || lower == "on" || lower == "yes" || lower == "1") return true;
  if (lower == "false" || lower == "off" || lower == "no" || lower == "0") return false;
  return std::nullopt;
}

}  // namespace

std::map<std::string, bool, std::less<>> krunnerPluginSwitches(std::string_view krunnerrc) {
  std::map<std::string, bool, std::less<>> switches;
  // Starts false, so keys ahead of the first group header are ignored.
  bool inPlugins = false;
  while (!krunnerrc.empty()) {
    std::size_t end = krunnerrc.find('\n');
    std::string_view line = trimmed(krunnerrc.substr(0, end));
    // The last line may lack a newline; then the whole rest is consumed, which ends the loop.
    krunnerrc.remove_prefix(end == std::string_view::npos ? krunnerrc.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      // "[Plugins][Favorites]" is a group of its own, below [Plugins].
      inPlugins = line == kPluginsGroup;
      continue;
    }
    if (!inPlugins) continue;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = trimmed(line.substr(0, equals));
    // "fooEnabled[$i]=false" gives the key "fooEnabled", and then the switch "foo" set to false.
    if (std::size_t options = key.find("[$"); options != std::string_view::npos)
      key = trimmed(key.substr(0, options));
    // A key that is just "Enabled" would leave an empty plugin id, so it is skipped.
    if (key.size() <= kEnabledSuffix.size() || !key.ends_with(kEnabledSuffix)) continue;
    auto value = kdeBoolean(trimmed(line.substr(equals + 1)));
    if (!value) continue;
    switches[std::string(key.substr(0, key.size() - kEnabledSuffix.size()))] = *value;
  }
  return switches;
}

}  // namespace orvik
