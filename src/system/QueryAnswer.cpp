#include "system/QueryAnswer.h"

#include "system/HeadlessDesktop.h"
#include "system/PaletteRoot.h"
#include "system/SystemClock.h"

namespace orvik {

std::string answerQuery(const QueryRequest& request, const RuntimeEnvironment& environment,
                        Defaults& defaults, AppearanceService& appearance, Log& log) {
  SystemClock clock;
  HeadlessScreens screens;
  // The process exits soon after answering, so the palette is left for the exit to reclaim:
  // freeing a large index entry by entry would cost the command a tenth of its time. Kept in
  // reach, so that a leak checker does not count it as lost.
  static PaletteRoot* leftForExit = nullptr;
  leftForExit = new PaletteRoot({environment, clock, defaults, screens, appearance, log});
  PaletteRoot& palette = *leftForExit;
  palette.load();
  AppModel& model = palette.model();
  model.setExplaining(request.explain);
  model.setQuery(request.text);
  return queryOutput(request, model);
}

}  // namespace orvik
