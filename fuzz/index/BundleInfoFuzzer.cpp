#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "index/BundleInfo.h"

// The quick readers may decline any input, but where they answer they must answer exactly as the
// full property-list parser does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto quick :
       {orvik::BundleInfo::readSimpleXml(text), orvik::BundleInfo::readSimpleBinary(text)})
    if (quick && quick != orvik::BundleInfo::readFully(text)) std::abort();
  return 0;
}
