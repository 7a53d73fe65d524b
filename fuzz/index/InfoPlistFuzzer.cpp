#include <cstddef>
#include <cstdint>
#include <string_view>

#include "index/InfoPlist.h"

// Info.plist files come from any installed bundle: parsing must never crash or leak, whatever
// the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto plist = orvik::InfoPlist::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (plist) {
    (void)plist->string("CFBundleIdentifier");
    (void)plist->boolean("LSBackgroundOnly");
    (void)plist->string("LSBackgroundOnly");
  }
  return 0;
}
