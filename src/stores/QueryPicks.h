#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace orvik {

// Rows the user pinned up or down, per exact (trimmed, lower-cased) query text:
// query -> item id -> offset. No offset is ever 0 and no query maps to an empty map.
// Main thread (a value inside the model).
struct QueryPicks {
  std::map<std::string, std::map<std::string, std::int64_t>> picks;

  // Moves item `id` by `delta` for `query`; an offset reaching 0 is removed, and so is a query
  // left without items. The caller writes the picks right after.
  void nudge(const std::string& query, const std::string& id, std::int64_t delta);

  bool operator==(const QueryPicks&) const = default;
};

// The stored offset of item `id` for `query` (a pick query), 0 when none is stored.
inline std::int64_t pickOffset(const QueryPicks& picks, const std::string& query,
                               const std::string& id) {
  auto forQuery = picks.picks.find(query);
  if (forQuery == picks.picks.end()) return 0;
  auto offset = forQuery->second.find(id);
  return offset == forQuery->second.end() ? 0 : offset->second;
}

}  // namespace orvik
