#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "index/BundleInfo.h"

// The quick XML reader may decline any input, but where it answers it must answer exactly as the
// full property-list parser does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto quick = orvik::BundleInfo::readSimpleXml(text);
  if (quick && quick != orvik::BundleInfo::readFully(text)) std::abort();
  return 0;
}
