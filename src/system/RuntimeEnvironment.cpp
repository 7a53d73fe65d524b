#include "system/RuntimeEnvironment.h"

#include <cstdlib>

namespace orvik {
namespace {

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::optional<std::string> optionalEnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return value;
}

}  // namespace

RuntimeEnvironment RuntimeEnvironment::fromProcess() {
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
  };
}

std::string numberLocaleFrom(const std::string& lcAll, const std::string& lcNumeric,
                             const std::string& lang) {
  for (const auto* value : {&lcAll, &lcNumeric, &lang}) {
    if (value->empty()) continue;
    if (*value == "C" || *value == "POSIX" || value->starts_with("C.")) return "en_US";
    return *value;
  }
  return "en_US";
}

}  // namespace orvik
