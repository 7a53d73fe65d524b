// Exec lines come from any installed package: splitting one never crashes, and gives the words
// GLib's splitter gives, which is how desktops have always read them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/GlibShellWords.h"
#include "system/ShellWords.h"

namespace {

using Words = std::optional<std::vector<std::string>>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const Words ours = orvik::splitShellWords(line);
  // GLib reads a C string, so both stop at the first NUL.
  const Words glib = orvik::testing::glibShellWords(std::string(line.substr(0, line.find('\0'))));
  if (ours != glib) {
    std::fprintf(stderr, "shell_words_fuzzer: ours %s, GLib %s\n", ours ? "split" : "refused",
                 glib ? "split" : "refused");
    for (const auto* words : {&ours, &glib}) {
      if (!*words) continue;
      for (const auto& word : **words)
        std::fprintf(stderr, "  [%s]\n", word.c_str());
      std::fprintf(stderr, "  --\n");
    }
    std::abort();
  }
  return 0;
}
