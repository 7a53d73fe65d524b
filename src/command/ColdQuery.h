#pragma once

#include <optional>
#include <string>

#include "app/QueryCommand.h"

namespace orvik {

// `orvik query` answered in this process, from plain files, when nothing in the answer needs the
// desktop's own libraries: the user's settings read exactly and no light/dark row (whose title
// depends on the desktop's color scheme). Nothing means the desktop program must answer; with
// `request.verbose` the reason goes to stderr. Main thread.
std::optional<std::string> answerQueryWithoutDesktop(const QueryRequest& request);

}  // namespace orvik
