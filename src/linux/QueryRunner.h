#pragma once

#include <string>

#include "app/QueryCommand.h"

namespace orvik {

// `orvik query` where the answer needs the desktop's own libraries (the user's settings as the
// desktop program reads them, the color scheme): the rows for the text, from the real index and
// stores, without watching folders, warming icons or downloading. Takes over the main thread
// briefly; creates its own Qt application object. Never touches a running launcher.
std::string answerQueryWithDesktop(int argc, char** argv, const QueryRequest& request);

}  // namespace orvik
