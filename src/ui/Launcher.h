#pragma once

namespace orvik {

// Runs Orvik's launcher: the palette behind the global shortcut, until the process is asked to
// quit. Returns the exit status; 2 without a graphical session.
int runLauncher(int argc, char** argv);

}  // namespace orvik
