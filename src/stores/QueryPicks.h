#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace orvik {

// Rows the user pinned up or down, per exact (trimmed, lower-cased) query text:
// query -> item id -> offset. No offset is ever 0 and no query maps to an empty map.
struct QueryPicks {
  std::map<std::string, std::map<std::string, std::int64_t>> picks;
  bool operator==(const QueryPicks&) const = default;
};

}  // namespace orvik
