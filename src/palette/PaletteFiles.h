#pragma once

#include "index/AppSource.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "stores/JsonStore.h"
#include "stores/UsageSeeds.h"

namespace orvik {

class AppModel;

// Where the palette's data comes from: the installed applications and the stores. Loading,
// refreshing and performing rows all read and write through it. The references must outlive
// every user.
struct PaletteFiles {
  Log& log;
  Clock& clock;
  JsonStore& store;
  UsageSeeds& seeds;
  AppSource appSource;
};

// Fills `model` once at start: indexes the applications, then loads the launch history (seeded
// from the desktop's record the first time), the quicklinks, the held rates, the counters and
// the pins, and ranks the current text. Main thread.
void loadPalette(AppModel& model, const PaletteFiles& files);

}  // namespace orvik
