#pragma once

#include <string>
#include <variant>

#include "app/DmenuCommand.h"

#include <string>
#include <vector>

namespace orvik {

// `orvik dmenu`: reads stdin's lines, shows them in a palette of their own and gives back the line
// chosen with Return, line feed included. Otherwise the exit status: 1 when Escape or leaving the
// palette chose nothing or stdin could not be read, 2 without a graphical session (said on
// stderr). Needs no running launcher and leaves one alone. Main thread; creates its own Qt
// application object.
std::variant<int, std::string> chooseLine(int argc, char** argv, const DmenuRequest& request);

}  // namespace orvik
