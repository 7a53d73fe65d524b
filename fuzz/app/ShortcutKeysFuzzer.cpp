// The launch shortcut comes from the hand-editable settings file and from GNOME's settings:
// reading any text never crashes, and keys that read are written back, in every desktop's
// spelling Orvik reads, as the same keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/ShortcutKeys.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "shortcut_keys_fuzzer: %s\n", what);
    std::abort();
  }
}

void checkKeys(const orvik::ShortcutKeys& keys) {
  check(!keys.key.empty(), "keys without a key");
  check(orvik::ShortcutKeys::fromText(keys.text()) == keys, "the text reads back differently");
  check(orvik::ShortcutKeys::fromGtkAccelerator(keys.gtkAccelerator()) == keys,
        "the GTK accelerator reads back differently");
  check(orvik::ShortcutKeys::isGlobalShortcutText(keys.text()) == keys.isGlobalShortcut(),
        "the text and the keys disagree on being global");
  // These go into lines of the desktops' configuration files.
  for (const std::string& line : {keys.swayKeys(), keys.hyprlandKeys(), keys.keysymName()})
    check(line.find_first_of("\n\r") == std::string::npos, "a line break in a binding");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto keys = orvik::ShortcutKeys::fromText(text)) checkKeys(*keys);
  if (const auto keys = orvik::ShortcutKeys::fromGtkAccelerator(text)) checkKeys(*keys);
  (void)orvik::ShortcutKeys::isGlobalShortcutText(text);
  return 0;
}
