// Files other programs put where Orvik reads them: search provider files (GNOME's .ini and
// KRunner's .desktop), KDE's krunnerrc and Orvik's autostart entry. None of them crashes Orvik
// whatever it holds, and a provider that is accepted has names D-Bus accepts.
//
// The same bytes, split at NUL bytes, are also a command line for the autostart entry: what
// Orvik writes reads back through the desktop's own reading (key file, then Exec quoting, then
// "%%") as the very command.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "index/DesktopEntryFile.h"
#include "index/KrunnerConfig.h"
#include "index/SearchProviderFile.h"
#include "linux/XdgAutostartRules.h"
#include "system/ShellWords.h"

namespace {

using orvik::ProviderProtocol;
using orvik::SearchProviderReading;

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "desktop_files_fuzzer: %s\n", what);
    std::abort();
  }
}

void readProvider(ProviderProtocol protocol, std::string_view fileName, std::string_view text) {
  static const std::vector<std::string> kLanguages = {"de_DE", "de", "C"};
  const auto reading = orvik::readSearchProviderFile(protocol, fileName, text, kLanguages);
  if (reading.outcome != SearchProviderReading::Outcome::provider) {
    check(!reading.reason.empty(), "a file refused without a reason");
    return;
  }
  const auto& provider = reading.provider;
  check(!provider.id.empty(), "a provider without an id");
  std::string_view bus = provider.busName;
  if (protocol == ProviderProtocol::krunner && bus.ends_with('*')) {
    // KRunner's "org.kde.runners.*": some bus name must start with the prefix.
    bus.remove_suffix(1);
    bool matchesSome = false;
    for (const char* rest : {"a", "a.b", ".a", ".a.b"})
      matchesSome = matchesSome || orvik::isWellKnownBusName(std::string(bus) + rest);
    check(matchesSome, "a provider's bus name prefix matches no D-Bus name");
  } else {
    check(orvik::isWellKnownBusName(bus), "a provider's bus name is not a D-Bus name");
  }
  check(orvik::isObjectPath(provider.objectPath), "a provider's path is not an object path");
}

// The Exec value as a desktop reads it: unescaped, split, then "%%" made "%".
std::optional<std::vector<std::string>> launchedCommand(const std::string& entryText) {
  const auto entry = orvik::DesktopEntryFile::parse(entryText);
  if (!entry) return std::nullopt;
  const auto exec = entry->string("Exec");
  if (!exec) return std::nullopt;
  auto words = orvik::splitShellWords(*exec);
  if (!words) return std::nullopt;
  for (auto& word : *words) {
    std::string expanded;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (word[i] == '%' && i + 1 < word.size() && word[i + 1] == '%') ++i;
      expanded += word[i];
    }
    word = std::move(expanded);
  }
  return words;
}

void checkAutostartEntry(std::string_view bytes) {
  std::vector<std::string> command;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nul = bytes.find('\0', start);
    command.emplace_back(bytes.substr(start, nul - start));
    if (nul == std::string_view::npos) break;
    start = nul + 1;
  }
  const auto entryText = orvik::autostartEntryText(command);
  if (!entryText) return;
  check(orvik::loginItemStatus(*entryText, true) == orvik::LoginItemStatus::enabled,
        "Orvik's own autostart entry does not count as enabled");
  const auto launched = launchedCommand(*entryText);
  check(launched.has_value(), "Orvik's own autostart entry has no command");
  check(*launched == command, "Orvik's own autostart entry runs another command");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  readProvider(ProviderProtocol::gnome, "org.example.App.search-provider.ini", text);
  readProvider(ProviderProtocol::krunner, "plasma-runner-example.desktop", text);
  for (const auto& [plugin, enabled] : orvik::krunnerPluginSwitches(text))
    check(!plugin.empty(), "a switch for a plugin without a name");
  (void)orvik::loginItemStatus(std::string(text), true);
  checkAutostartEntry(text);
  return 0;
}
