#include <cstdio>
#include <cstring>

#include "linux/ToggleChannel.h"

// The orvik command. Subcommands are wired here as they arrive; each lives in its own module.
int main(int argc, char** argv) {
  if (argc > 1 && (std::strcmp(argv[1], "--version") == 0)) {
    std::printf("orvik %s\n", ORVIK_VERSION);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "toggle") == 0) return orvik::runToggleCommand();
  std::printf("usage: orvik [toggle | query [--json] TEXT]\n");
  return argc > 1 ? 2 : 0;
}
