#include "command/DesktopHandoff.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace orvik {
namespace {

constexpr const char* kDesktopProgram = "orvik-desktop";

// Beside this program in a build tree; in the private program folder where it is installed.
std::filesystem::path desktopProgram() {
  std::error_code error;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return kDesktopProgram;
  const auto folder = self.parent_path();
  const auto beside = folder / kDesktopProgram;
  if (::access(beside.c_str(), X_OK) == 0) return beside;
  return (folder / ORVIK_LIBEXEC_FROM_BIN / kDesktopProgram).lexically_normal();
}

}  // namespace

int handOffToDesktop(char** argv) {
  const auto program = desktopProgram();
  // The launcher writes commands that start Orvik again (the login item, a desktop's shortcut):
  // they must name this program, not the private one it hands over to.
  std::error_code error;
  if (const auto self = std::filesystem::read_symlink("/proc/self/exe", error); !error)
    ::setenv("ORVIK_COMMAND", self.c_str(), 1);
  ::execv(program.c_str(), argv);
  std::fprintf(stderr, "orvik: could not start %s: %s\n", program.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace orvik
