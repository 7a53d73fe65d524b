#include "command/QueryRequest.h"

#include <cstdio>
#include <cstdlib>

#include "app/RequestLine.h"
#include "command/LauncherRequest.h"

namespace orvik {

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
    if (value) key += value;
    // Environment values never hold a NUL, so it cannot be confused with one.
    key += '\0';
  }
  return key;
}

std::vector<std::string> queryRequestArguments(bool json, const std::string& text) {
  return {json ? "json" : "plain", queryEnvironmentKey(), text};
}

std::optional<std::string> askRunningLauncher(const QueryRequest& request) {
  const auto answer = requestPayload(
      launcherSocketPath(),
      encodeRequest(kQueryVerb, queryRequestArguments(request.json, request.text)), kQueryDeadline);
  if (const auto* payload = std::get_if<LauncherPayload>(&answer)) {
    if (request.verbose) std::fprintf(stderr, "orvik query: the running Orvik answered\n");
    return payload->bytes;
  }
  if (request.verbose) {
    std::fprintf(stderr, "orvik query: no answer from a running Orvik (%s); looking it up here\n",
                 std::get<LauncherMiss>(answer).reason.c_str());
  }
  return std::nullopt;
}

}  // namespace orvik
