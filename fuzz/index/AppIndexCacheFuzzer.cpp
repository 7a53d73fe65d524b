#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "system/AppIndexCache.h"

namespace {

// What decodes must encode to the very same bytes: nothing is read that is not checked.
void checkRoundTrip(std::string_view bytes) {
  auto record = orvik::decodeAppIndexCache(bytes);
  if (record && orvik::encodeAppIndexCache(*record) != bytes) __builtin_trap();
}

}  // namespace

// The index cache is read at every start, from a file anything may have written or cut short:
// decoding must never crash, hang or leak, whatever the bytes. The input is tried as a whole file
// and, behind a header that fits it, as the part a checksum guards.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  checkRoundTrip(bytes);
  checkRoundTrip(orvik::appIndexCacheHeader(bytes) + std::string(bytes));
  return 0;
}
