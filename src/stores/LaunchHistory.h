#pragma once

#include <vector>

#include "index/AppEntry.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "stores/JsonStore.h"
#include "stores/Ranker.h"
#include "stores/UsageSeeds.h"

namespace orvik {

// Start-up: the stored launch history replaces `ranker`; without a readable one (a broken file
// is set aside), `ranker` is seeded from what the desktop knows about `apps` and written at
// once, so that seeding happens only once. Main thread.
void loadLaunchHistory(Ranker& ranker, const std::vector<AppEntry>& apps, JsonStore& store,
                       UsageSeeds& seeds, const Clock& clock, Log& log);

}  // namespace orvik
