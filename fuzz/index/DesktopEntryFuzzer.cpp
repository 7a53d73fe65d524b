#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "index/DesktopEntryFile.h"

// Desktop entries come from any installed package or the user's own folder: reading one must
// never crash, hang or leak, whatever the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto file = orvik::DesktopEntryFile::parse(text);
  if (file) {
    static const std::vector<std::string> kLanguages = {"de_DE@euro", "de_DE", "de@euro", "de"};
    for (const char* key : {"Type", "Exec", "TryExec", "Icon"})
      (void)file->string(key);
    (void)file->localeString("Name", kLanguages);
    (void)file->boolean("Hidden");
    (void)file->stringList("OnlyShowIn");
  }
  return 0;
}
