#include "command/ColdQuery.h"

#include <cstdio>

#include "system/FileDefaults.h"
#include "system/JournalLog.h"
#include "system/OneShotDesktop.h"
#include "system/QueryAnswer.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {
namespace {

std::nullopt_t handOver(const QueryRequest& request, const char* reason) {
  if (request.verbose)
    std::fprintf(stderr, "orvik query: %s; asking the desktop program\n", reason);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> answerQueryWithoutDesktop(const QueryRequest& request) {
  const auto environment = RuntimeEnvironment::fromProcess();
  FileDefaults defaults = FileDefaults::forUser(environment);
  UnreadAppearance appearance;
  JournalLog log(request.verbose);
  std::string answer = answerQuery(request, environment, defaults, appearance, log);
  if (appearance.asked()) return handOver(request, "the rows depend on the desktop's color scheme");
  if (defaults.needsFullSettings())
    return handOver(request, "the settings need the desktop program's reading");
  return answer;
}

}  // namespace orvik
