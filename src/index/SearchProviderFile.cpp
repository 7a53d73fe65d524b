/*
 * Turns the text of a provider file into a SearchProvider, or into a reason why there is none.
 * readSearchProviderFile() checks the file name and picks the reader for the protocol; each reader
 * parses the key file, checks the version or API first, then the D-Bus names, and fills in
 * defaults last. The checks matter because the names found here are later used to address D-Bus
 * calls. The first problem found ends the reading, so the reason names only that one.
 */
#include "index/SearchProviderFile.h"

#include <algorithm>
#include <charconv>

#include "index/DesktopEntryFile.h"
#include "text/MatchPattern.h"

namespace orvik {
namespace {

constexpr std::string_view kGnomeGroup = "Shell Search Provider";
constexpr std::string_view kGnomeSuffix = ".ini";
constexpr std::string_view kKrunnerSuffix = ".desktop";
// The only version of GNOME's interface Orvik speaks.
constexpr std::string_view kGnomeVersion = "2";
constexpr std::string_view kKrunnerDefaultPath = "/runner";
constexpr std::size_t kKrunnerDefaultMinLetters = 3;
// The limit on a bus name's length in the D-Bus specification.
constexpr std::size_t kMaxBusNameLength = 255;

// Written out for ASCII so that the locale has no say, and so that a negative char is harmless.
bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isBusNameCharacter(char c) {
  return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '-';
}

std::string_view trimmed(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && space(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && space(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return lower;
}

// The start of a bus name that KRunner's trailing "*" extends: the characters of a bus name, not
// starting with a digit or a dot, with no empty element before the end.
bool isBusNamePrefix(std::string_view prefix) {
  // A prefix of 255 characters is refused as well, since a name extending it would be too long.
  if (prefix.empty() || prefix.size() >= kMaxBusNameLength) return false;
  if (prefix.front() == '.' || isAsciiDigit(prefix.front())) return false;
  if (prefix.find("..") != std::string_view::npos) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (prefix[i] == '.') {
      // A final dot passes, as in "org.kde.", because the runner's own part of the name follows
      // it. "org.3d" is refused: no element may start with a digit. Unlike a full name, a prefix
      // needs no dot at all.
      if (i + 1 < prefix.size() && isAsciiDigit(prefix[i + 1])) return false;
      continue;
    }
    if (!isBusNameCharacter(prefix[i])) return false;
  }
  return true;
}

// For a file that claims to be a provider but cannot be used; the provider in the reading stays
// empty.
SearchProviderReading malformed(std::string reason) {
  return {SearchProviderReading::Outcome::malformed, {}, std::move(reason)};
}

// For a file that may be perfectly good but is not meant for this program, such as another version
// or API.
SearchProviderReading unsupported(std::string reason) {
  return {SearchProviderReading::Outcome::unsupported, {}, std::move(reason)};
}

SearchProviderReading readGnome(std::string_view fileName, std::string_view text) {
  auto file = DesktopEntryFile::parse(text, kGnomeGroup);
  if (!file) return malformed("not a well-formed key file");
  // Read as text and trimmed, so "2 " still counts as version 2, while "2.0" does not.
  auto version = file->string("Version");
  if (!version) return malformed("no Version");
  if (trimmed(*version) != kGnomeVersion) return unsupported("version " + *version);

  SearchProvider provider;
  // The id is the file name without its suffix. The subtraction needs the suffix check in
  // readSearchProviderFile(); a shorter name would make it wrap around.
  provider.id = std::string(fileName.substr(0, fileName.size() - kGnomeSuffix.size()));
  provider.protocol = ProviderProtocol::gnome;
  // A missing key and an empty one are treated alike, so one test for each value covers both.
  provider.desktopId = file->string("DesktopId").value_or("");
  provider.busName = file->string("BusName").value_or("");
  provider.objectPath = file->string("ObjectPath").value_or("");
  if (provider.desktopId.empty()) return malformed("no DesktopId");
  if (provider.busName.empty()) return malformed("no BusName");
  if (provider.objectPath.empty()) return malformed("no ObjectPath");
  if (!isWellKnownBusName(provider.busName))
    return malformed("BusName \"" + provider.busName + "\" is not a D-Bus name");
  if (!isObjectPath(provider.objectPath))
    return malformed("ObjectPath \"" + provider.objectPath + "\" is not a D-Bus object path");
  provider.defaultDisabled = file->boolean("DefaultDisabled");
  return {SearchProviderReading::Outcome::provider, std::move(provider), {}};
}

// KDE reads "false", "no", "off" and "0" as false, in any case.
bool isFalse(const std::optional<std::string>& value) {
  // A missing key says nothing, so it does not disable the provider.
  if (!value) return false;
  std::string lower = lowerAscii(trimmed(*value));
  return lower == "false" || lower == "no" || lower == "off" || lower == "0";
}

SearchProviderReading readKrunner(std::string_view fileName, std::string_view text,
                                  const std::vector<std::string>& languages) {
  auto file = DesktopEntryFile::parse(text);
  if (!file) return malformed("not a well-formed desktop entry");
  auto api = file->string("X-Plasma-API");
  // Many desktop entries are not D-Bus runners at all, so a missing API is not reported as an
  // error in the file.
  if (!api) return unsupported("no X-Plasma-API");
  if (trimmed(*api) != "DBus" && trimmed(*api) != "DBus2") return unsupported("API " + *api);

  SearchProvider provider;
  provider.id = std::string(fileName.substr(0, fileName.size() - kKrunnerSuffix.size()));
  provider.protocol = ProviderProtocol::krunner;
  provider.busName = file->string("X-Plasma-DBusRunner-Service").value_or("");
  if (provider.busName.empty()) return malformed("no X-Plasma-DBusRunner-Service");
  // A name ending in "*" stands for every runner whose name starts with the rest, so only the part
  // before the star is checked, by the looser prefix rules. "org.kde.runner*" passes; a lone "*"
  // leaves an empty prefix and fails.
  bool validName =
      provider.busName.ends_with('*')
          ? isBusNamePrefix(
                std::string_view(provider.busName).substr(0, provider.busName.size() - 1))
          : isWellKnownBusName(provider.busName);
  if (!validName)
    return malformed("X-Plasma-DBusRunner-Service \"" + provider.busName +
                     "\" is not a D-Bus name");
  provider.objectPath = file->string("X-Plasma-DBusRunner-Path").value_or("");
  if (provider.objectPath.empty()) provider.objectPath = kKrunnerDefaultPath;
  if (!isObjectPath(provider.objectPath))
    return malformed("X-Plasma-DBusRunner-Path \"" + provider.objectPath +
                     "\" is not a D-Bus object path");

  provider.minLetters = kKrunnerDefaultMinLetters;
  if (auto count = file->string("X-Plasma-Runner-Min-Letter-Count")) {
    std::string_view digits = trimmed(*count);
    std::size_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must fill the whole value: "5" gives 5, while "5 letters", "-1", an empty value
    // and a number too large for size_t all keep the default of 3. A bad count does not reject the
    // file.
    if (error == std::errc() && end == digits.data() + digits.size()) provider.minLetters = value;
  }
  if (auto regex = file->string("X-Plasma-Runner-Match-Regex"); regex && !regex->empty()) {
    // Compiled only to test it; the provider carries the pattern as text. A pattern that does not
    // compile rejects the file, unlike a bad letter count.
    if (!MatchPattern::compile(*regex))
      return malformed("X-Plasma-Runner-Match-Regex \"" + *regex + "\" is not a valid pattern");
    provider.matchRegex = std::move(*regex);
  }

  provider.name = file->localeString("Name", languages).value_or("");
  // The name is never left empty: without a usable Name, the id stands in for it.
  if (provider.name.empty()) provider.name = provider.id;
  provider.iconName = file->string("Icon").value_or("");
  // Either key can turn the runner off, and a true value in one does not outweigh a false one in
  // the other.
  provider.defaultDisabled = isFalse(file->string("X-KDE-PluginInfo-EnabledByDefault")) ||
                             isFalse(file->string("EnabledByDefault"));
  return {SearchProviderReading::Outcome::provider, std::move(provider), {}};
}

}  // namespace

bool isWellKnownBusName(std::string_view name) {
  if (name.empty() || name.size() > kMaxBusNameLength) return false;
  std::size_t elements = 0;
  std::size_t start = 0;
  // Runs while start equals the size too, so a final dot yields an empty last element and is
  // refused: for "org." the second pass has start 4 and finds nothing. Without a final dot, start
  // ends up one past the size and the loop stops.
  while (start <= name.size()) {
    std::size_t end = name.find('.', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view element = name.substr(start, end - start);
    if (element.empty() || isAsciiDigit(element.front())) return false;
    if (!std::all_of(element.begin(), element.end(), isBusNameCharacter)) return false;
    ++elements;
    start = end + 1;
  }
  // A well-known name needs at least one dot: "org.gnome" has two elements and passes, "org" has
  // one and fails.
  return elements >= 2;
}

bool isObjectPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  // The root path is the one path allowed to end in a slash, so it is settled before that test.
  if (path == "/") return true;
  if (path.back() == '/') return false;
  std::size_t start = 1;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view element = path.substr(start, end - start);
    // Catches doubled slashes: in "/a//b" the second element is empty.
    if (element.empty()) return false;
    // Stricter than a bus name: an object path allows no "-", but its elements may start with a
    // digit.
    auto valid = [](char c) {
      return isAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!std::all_of(element.begin(), element.end(), valid)) return false;
    start = end + 1;
  }
  return true;
}

SearchProviderReading readSearchProviderFile(ProviderProtocol protocol, std::string_view fileName,
                                             std::string_view text,
                                             const std::vector<std::string>& languages) {
  std::string_view suffix = protocol == ProviderProtocol::gnome ? kGnomeSuffix : kKrunnerSuffix;
  // "<=" also refuses a file named just ".ini" or ".desktop", which would give an empty id. The
  // readers depend on this check when they cut the suffix off.
  if (fileName.size() <= suffix.size() || !fileName.ends_with(suffix))
    return malformed("the file name does not end in " + std::string(suffix));
  return protocol == ProviderProtocol::gnome ? readGnome(fileName, text)
                                             : readKrunner(fileName, text, languages);
}

}  // namespace orvik
