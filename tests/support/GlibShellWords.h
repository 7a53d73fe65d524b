#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <vector>

namespace orvik::testing {

// The words GLib's shell splitter finds in `commandLine`, which is how desktops have always read
// Exec lines; nothing where GLib refuses the line. The reference `splitShellWords` is held to.
inline std::optional<std::vector<std::string>> glibShellWords(const std::string& commandLine) {
  gint argc = 0;
  gchar** argv = nullptr;
  if (!g_shell_parse_argv(commandLine.c_str(), &argc, &argv, nullptr)) return std::nullopt;
  std::vector<std::string> words(argv, argv + argc);
  g_strfreev(argv);
  return words;
}

}  // namespace orvik::testing
