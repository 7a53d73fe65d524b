#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calculator/RatesFeed.h"
#include "text/Utf8Text.h"

// Any body must give either nothing or a table holding at least two codes, and never crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  orvik::isUtf8(body);
  if (auto rates = orvik::parseRatesFeed(body, orvik::WallTime{})) {
    if (rates->perEuro.size() < 2) __builtin_trap();
    for (const auto& [code, rate] : rates->perEuro) {
      if (code.size() != 3 || !(rate >= 0)) __builtin_trap();
    }
  }
  return 0;
}
