#include "linux/QueryService.h"

#include "app/QueryCommand.h"
#include "linux/LinuxRuntime.h"
#include "stores/Quicklinks.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {

QueryService::QueryService(LinuxRuntime& runtime)
    : runtime_(runtime),
      environment_(queryEnvironmentKey()),
      model_(runtime.palette().makeAnsweringModel()) {
  observer_ = runtime.model().addObserver([this](ModelField field) {
    if (field == ModelField::apps || field == ModelField::ranker || field == ModelField::picks ||
        field == ModelField::rates)
      stale_ = true;
  });
}

QueryService::~QueryService() {
  runtime_.model().removeObserver(observer_);
}

std::string QueryService::answer(const RequestLine& request) {
  const auto& args = request.arguments;
  if (request.verb != kQueryVerb || args.size() != 3 || (args[0] != "json" && args[0] != "plain"))
    return "error malformed query\n";
  if (args[1] != environment_) return "error other environment\n";
  const bool json = args[0] == "json";
  const std::string& text = args[2];

  // The same data a cold look-up loads: the launcher's index and stores as they are now, and
  // the quicklinks as stored (the palette itself reloads them only when it is shown).
  if (stale_) {
    const AppModel& live = runtime_.model();
    model_->setApps(live.apps());
    model_->setRanker(live.ranker());
    model_->setPicks(live.picks());
    model_->setRates(live.rates());
    stale_ = false;
  }
  model_->setQuicklinks(loadQuicklinks(runtime_.store()).value_or(std::vector<Quicklink>()));
  if (model_->query() == text) {
    model_->refreshResults(false);
  } else {
    model_->setQuery(text);
  }
  return payloadAnswer(json ? jsonQueryOutput(text, model_->showsEmptyState(), model_->results())
                            : plainQueryOutput(model_->results()));
}

}  // namespace orvik
