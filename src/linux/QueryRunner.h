#pragma once

#include <string>
#include <vector>

namespace orvik {

// `orvik query`: builds the model over the real index and stores, without watching folders,
// warming icons or downloading, prints the rows for the text and returns the exit status
// (0 done, 1 the rows could not be written, 2 bad usage). Takes over the main thread briefly;
// creates its own Qt application object. Never touches a running launcher.
int runQueryCommand(int argc, char** argv, const std::vector<std::string>& args);

}  // namespace orvik
