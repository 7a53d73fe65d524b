#pragma once

#include <string>

#include "app/QueryCommand.h"
#include "platform/AppearanceService.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "system/RuntimeEnvironment.h"

namespace orvik {

// `orvik query` answered from the files a launcher would read: the desktop entries, the stores
// and `defaults`, ranked by the palette's own model as a freshly started launcher would rank
// them. Watches nothing, warms no icons, downloads nothing. Once per process, which is to exit
// soon after: what the answer was drawn from is not freed. Main thread.
std::string answerQuery(const QueryRequest& request, const RuntimeEnvironment& environment,
                        Defaults& defaults, AppearanceService& appearance, Log& log);

}  // namespace orvik
