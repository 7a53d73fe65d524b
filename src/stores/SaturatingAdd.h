#pragma once

#include <cstdint>
#include <limits>

namespace orvik {

// Counters and offsets come from files the user may edit by hand; a value at the limit stays
// there instead of overflowing.
inline std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t sum;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max()
               : std::numeric_limits<std::int64_t>::min();
}

}  // namespace orvik
