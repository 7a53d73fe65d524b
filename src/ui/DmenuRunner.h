#pragma once

#include <string>
#include <vector>

namespace orvik {

// `orvik dmenu`: reads stdin's lines, shows them in a palette of their own and prints the line
// chosen with Return (exit 0); Escape or leaving the palette prints nothing (exit 1). Bad usage
// exits 2, as does a missing graphical session. Needs no running launcher and leaves one alone.
// Main thread; creates its own Qt application object.
int runDmenuCommand(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace orvik
