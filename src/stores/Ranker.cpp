/*
 * Keeps launch counts and last-use times per key, and fills in seeds only for keys not yet
 * present.
 */
#include "stores/Ranker.h"

#include "stores/SaturatingAdd.h"

namespace orvik {

void Ranker::recordLaunch(const std::string& key, WallTime now) {
  // A new key starts at 0 and leaves with count 1; the placeholder time is overwritten below.
  auto [entry, inserted] = usage.try_emplace(key, LaunchStats{0, WallTime::min()});
  entry->second.count = saturatingAdd(entry->second.count, 1);
  entry->second.lastUsed = now;
}

void Ranker::mergeSeeds(const std::map<std::string, LaunchStats>& seeds) {
  for (const auto& [key, stats] : seeds)
    usage.try_emplace(key, stats);
}

}  // namespace orvik
