#include "system/MessageLanguages.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace orvik {
namespace {

using AliasTable = std::unordered_map<std::string, std::string>;

// Alias chains longer than this are taken to be loops and cut short.
constexpr int kMaxAliasSteps = 31;

// Alias lines are read in pieces of at most this many bytes, a longer line being taken as
// several, as other programs reading the file do.
constexpr std::size_t kMaxAliasLineBytes = 255;

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

// Adds the alias on `line` ("alias language", or "alias:language") unless the alias is already
// known: the first line for an alias wins. Comments, blank lines and lone words add nothing.
void addAlias(std::string_view line, AliasTable& aliases) {
  line = line.substr(0, line.find('\0'));
  while (!line.empty() && isAsciiSpace(line.front()))
    line.remove_prefix(1);
  while (!line.empty() && isAsciiSpace(line.back()))
    line.remove_suffix(1);
  if (line.empty() || line.front() == '#') return;
  auto split = line.find_first_of(" \t:");
  if (split == std::string_view::npos) return;
  std::string_view alias = line.substr(0, split);
  std::string_view rest = line.substr(split + 1);
  while (!rest.empty() && isBlank(rest.front()))
    rest.remove_prefix(1);
  if (rest.empty()) return;
  std::string_view name = rest.substr(0, rest.find_first_of(" \t"));
  aliases.try_emplace(std::string(alias), name);
}

AliasTable readAliases(const std::string& path) {
  AliasTable aliases;
  std::ifstream in(path, std::ios::binary);
  if (!in) return aliases;
  std::string text(std::istreambuf_iterator<char>(in), {});
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t newline = rest.find('\n');
    std::size_t length = newline == std::string_view::npos ? rest.size() : newline + 1;
    length = std::min(length, kMaxAliasLineBytes);
    addAlias(rest.substr(0, length), aliases);
    rest.remove_prefix(length);
  }
  return aliases;
}

// `name` after following its aliases.
std::string_view unaliased(std::string_view name, const AliasTable& aliases) {
  for (int step = 0; step < kMaxAliasSteps; ++step) {
    auto alias = aliases.find(std::string(name));
    if (alias == aliases.end() || alias->second == name) break;
    name = alias->second;
  }
  return name;
}

// Appends the variants of `locale` (language[_TERRITORY][.CODESET][@MODIFIER]), most specific
// first: every combination of the parts present, ranked by the modifier, then the territory,
// then the codeset.
void appendVariants(std::string_view locale, std::vector<std::string>& names) {
  // Each part is looked for only after the ones that come before it.
  auto underscore = locale.find('_');
  auto dot = locale.find('.', underscore == std::string_view::npos ? 0 : underscore);
  auto atFrom = dot != std::string_view::npos ? dot : underscore;
  auto at = locale.find('@', atFrom == std::string_view::npos ? 0 : atFrom);

  // Each part runs up to the next one found, so cut them off from the end.
  std::string_view rest = locale;
  auto cut = [&rest](std::size_t from) {
    if (from == std::string_view::npos) return std::string_view();
    std::string_view part = rest.substr(from);
    rest = rest.substr(0, from);
    return part;
  };
  std::string_view modifier = cut(at);
  std::string_view codeset = cut(dot);
  std::string_view territory = cut(underscore);
  std::string_view language = rest;

  constexpr unsigned kCodeset = 1, kTerritory = 2, kModifier = 4;
  // A part that is present is never empty: it holds at least its separator.
  unsigned present = (codeset.empty() ? 0u : kCodeset) | (territory.empty() ? 0u : kTerritory) |
                     (modifier.empty() ? 0u : kModifier);
  for (unsigned parts = present + 1; parts-- > 0;) {
    if ((parts & ~present) != 0) continue;
    std::string name(language);
    if (parts & kTerritory) name += territory;
    if (parts & kCodeset) name += codeset;
    if (parts & kModifier) name += modifier;
    names.push_back(std::move(name));
  }
}

}  // namespace

MessageLocale MessageLocale::fromProcess() {
  return MessageLocale{environmentValue("LANGUAGE"), environmentValue("LC_ALL"),
                       environmentValue("LC_MESSAGES"), environmentValue("LANG")};
}

std::vector<std::string> messageLanguages(const MessageLocale& locale,
                                          const std::string& aliasFile) {
  std::string_view chosen = "C";
  for (const auto* value : {&locale.language, &locale.lcAll, &locale.lcMessages, &locale.lang}) {
    if (!value->empty()) {
      chosen = *value;
      break;
    }
  }
  chosen = chosen.substr(0, chosen.find('\0'));
  auto aliases = readAliases(aliasFile);
  std::vector<std::string> names;
  for (;;) {
    auto colon = chosen.find(':');
    appendVariants(unaliased(chosen.substr(0, colon), aliases), names);
    if (colon == std::string_view::npos) break;
    chosen.remove_prefix(colon + 1);
  }
  names.emplace_back("C");
  return names;
}

}  // namespace orvik
