#include "system/QueryAnswer.h"

#include "system/HeadlessDesktop.h"
#include "system/PaletteRoot.h"
#include "system/SystemClock.h"

namespace orvik {

std::string answerQuery(const QueryRequest& request, const RuntimeEnvironment& environment,
                        Defaults& defaults, AppearanceService& appearance, Log& log) {
  SystemClock clock;
  HeadlessScreens screens;
  PaletteRoot palette({environment, clock, defaults, screens, appearance, log});
  palette.load();
  AppModel& model = palette.model();
  model.setExplaining(request.explain);
  model.setQuery(request.text);
  return queryOutput(request, model);
}

}  // namespace orvik
