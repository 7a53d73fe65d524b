// The language variables and the system's alias file: the input's first line is the locale
// value (LANGUAGE, colon-separated), the rest the alias file. Any of them gives a list that ends
// in "C", never loops on aliases that name each other, and never lists a name with a NUL.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "system/MessageLanguages.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "message_languages_fuzzer: %s\n", what);
    std::abort();
  }
}

// The alias file lives in memory, rewritten for each input.
int aliasFile() {
  static const int fd = memfd_create("locale.alias", MFD_CLOEXEC);
  return fd;
}

void writeAliases(std::string_view text) {
  const int fd = aliasFile();
  check(fd >= 0 && ftruncate(fd, 0) == 0, "cannot make the alias file");
  if (!text.empty())
    check(pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()),
          "cannot write the alias file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view value = input.substr(0, newline);
  writeAliases(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));
  static const std::string path = "/proc/self/fd/" + std::to_string(aliasFile());

  orvik::MessageLocale locale;
  locale.language = std::string(value);
  const auto names = orvik::messageLanguages(locale, path);
  check(!names.empty() && names.back() == "C", "the list does not end in C");
  // Each colon-separated entry gives at most eight variants.
  std::size_t entries = 1;
  for (char c : value.substr(0, value.find('\0')))
    entries += c == ':';
  check(names.size() <= entries * 8 + 1, "more variants than the entries allow");
  for (const auto& name : names)
    check(name.find('\0') == std::string::npos, "a language name holds a NUL");

  // The same value from LANG alone gives the same list.
  orvik::MessageLocale fromLang;
  fromLang.lang = locale.language;
  check(orvik::messageLanguages(fromLang, path) == names, "LANG reads differently from LANGUAGE");
  return 0;
}
