/*
 * Copies the environment variables into one plain value, works out the locale for numbers, and
 * builds a text key from the variables that decide the palette's rows. The snapshot holds copies,
 * so later changes to the process environment do not reach it. The key reads the process
 * environment afresh each time instead of using a snapshot.
 */
#include "system/RuntimeEnvironment.h"

#include <cstdlib>

namespace orvik {
namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Keeps unset apart from empty, which the plain variant folds together; PATH needs this, since
// unset means a default search path.
std::optional<std::string> optionalEnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return value;
}

}  // namespace

RuntimeEnvironment RuntimeEnvironment::fromProcess() {
  // The values are matched to the members by position, so their order must follow the struct's
  // declaration; swapping two strings would still compile.
  return RuntimeEnvironment{
      environmentValue("HOME"),
      environmentValue("XDG_DATA_HOME"),
      environmentValue("XDG_CONFIG_HOME"),
      environmentValue("XDG_DATA_DIRS"),
      environmentValue("XDG_RUNTIME_DIR"),
      environmentValue("XDG_CURRENT_DESKTOP"),
      numberLocaleFrom(environmentValue("LC_ALL"), environmentValue("LC_NUMERIC"),
                       environmentValue("LANG")),
      environmentValue("WAYLAND_DISPLAY"),
      optionalEnvironmentValue("PATH"),
      MessageLocale::fromProcess(),
      environmentValue("SWAYSOCK"),
      environmentValue("HYPRLAND_INSTANCE_SIGNATURE"),
      environmentValue("XDG_CACHE_HOME"),
  };
}

std::string numberLocaleFrom(const std::string& lcAll, const std::string& lcNumeric,
                             const std::string& lang) {
  // The first non-empty value decides, even when it is the C locale: with LC_ALL empty, LC_NUMERIC
  // "C" and LANG "de_DE.UTF-8", the result is "en_US".
  for (const auto* value : {&lcAll, &lcNumeric, &lang}) {
    if (value->empty()) continue;
    if (*value == "C" || *value == "POSIX" || value->starts_with("C.")) return "en_US";
    return *value;
  }
  return "en_US";
}

std::string queryEnvironmentKey() {
  // Every variable the index, the stores, the calculator or the title order reads.
  static constexpr const char* kNames[] = {
      "HOME",    "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP",
      "LC_ALL",  "LC_NUMERIC",    "LC_COLLATE",      "LC_MESSAGES",   "LANG",
      "LANGUAGE"};
  std::string key;
  for (const char* name : kNames) {
    const char* value = std::getenv(name);
    key += name;
    key += '=';
    // An unset variable adds the same text as an empty one, so the two give equal keys.
    if (value) key += value;
    // Environment values never hold a NUL, so it cannot be confused with one.
    key += '\0';
  }
  return key;
}

}  // namespace orvik
