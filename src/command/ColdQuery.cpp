#include "command/ColdQuery.h"

#include <cstdio>

#include "palette/SessionCommandRows.h"
#include "platform/AppearanceService.h"
#include "system/FileDefaults.h"
#include "system/JournalLog.h"
#include "system/QueryAnswer.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {
namespace {

// The desktop's light or dark preference where it cannot be read without the desktop's own
// libraries: it reads as light and remembers that it was asked, so the caller can tell whether
// its answer depended on a guess.
class UnreadAppearance : public AppearanceService {
 public:
  bool isDark() const override {
    asked_ = true;
    return false;
  }
  std::optional<std::string> toggle() override {
    asked_ = true;
    return "The desktop's color scheme cannot be switched from here";
  }
  bool asked() const { return asked_; }

 private:
  mutable bool asked_ = false;
};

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
  // Only the system can say which session commands it allows, and it is asked over D-Bus.
  if (couldOfferSessionRows(defaults, request.text))
    return handOver(request, "the rows depend on what the system allows");
  return answer;
}

}  // namespace orvik
