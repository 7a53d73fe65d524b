/*
 * Adjusts one pinned offset by reading it, adding with saturation, then storing or erasing the
 * result.
 */
#include "stores/QueryPicks.h"

#include "stores/SaturatingAdd.h"

namespace orvik {

void QueryPicks::nudge(const std::string& query, const std::string& id, std::int64_t delta) {
  auto offset = saturatingAdd(pickOffset(*this, query, id), delta);
  if (offset != 0) {
    picks[query][id] = offset;
    return;
  }
  // Reached at 0, as when 1 is nudged by -1.
  auto forQuery = picks.find(query);
  if (forQuery == picks.end()) return;
  forQuery->second.erase(id);
  if (forQuery->second.empty()) picks.erase(forQuery);
}

}  // namespace orvik
