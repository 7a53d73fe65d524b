#include "command/ColdQuery.h"

#include <cstdio>
#include <filesystem>

#include "system/JournalLog.h"
#include "system/OneShotDesktop.h"
#include "system/QueryAnswer.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {
namespace {

// No settings file: every setting has its default.
class DefaultSettings : public Defaults {
 public:
  std::optional<std::string> stringValue(std::string_view) const override { return std::nullopt; }
  void setString(std::string_view, std::string) override { wrote_ = true; }
  void remove(std::string_view) override { wrote_ = true; }
  bool wrote() const { return wrote_; }

 private:
  bool wrote_ = false;
};

std::nullopt_t handOver(const QueryRequest& request, const char* reason) {
  if (request.verbose)
    std::fprintf(stderr, "orvik query: %s; asking the desktop program\n", reason);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> answerQueryWithoutDesktop(const QueryRequest& request) {
  const auto environment = RuntimeEnvironment::fromProcess();
  std::error_code error;
  if (std::filesystem::exists(settingsFileIn(environment.userFolders()), error) || error)
    return handOver(request, "the settings need the desktop's reader");
  DefaultSettings defaults;
  UnreadAppearance appearance;
  JournalLog log(request.verbose);
  std::string answer = answerQuery(request, environment, defaults, appearance, log);
  if (appearance.asked()) return handOver(request, "the rows depend on the desktop's color scheme");
  if (defaults.wrote()) return handOver(request, "the answer changes a setting");
  return answer;
}

}  // namespace orvik
