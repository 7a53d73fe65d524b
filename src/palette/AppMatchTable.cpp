/*
 * Fills parallel arrays, one slot per application in list order, which the matching pass reads by
 * index. `rebuild` comes first, then `linkLaunchHistory`, which sizes its slots from the rebuilt
 * spans and finds applications through the ID map.
 */
#include "palette/AppMatchTable.h"

namespace orvik {

std::uint64_t AppMatchTable::signature(std::span<const CharacterKey> characters) {
  // One bit per character class: a name lacking any bit of the query's signature lacks one of
  // its characters and cannot match.
  std::uint64_t bits = 0;
  // Keys 64 apart share a bit (1 and 65 both set bit 1), so a signature can let a non-match
  // through but never rules out a match.
  for (auto key : characters)
    bits |= std::uint64_t{1} << (key % 64);
  return bits;
}

void AppMatchTable::rebuild(const std::vector<AppEntry>& apps) {
  characters_.clear();
  spans_.clear();
  signatures_.clear();
  byDesktopFileID_.clear();
  // The remembered matches are indexes into the old list.
  lastQuery_.reset();
  passing_.clear();
  std::size_t total = 0;
  for (const auto& app : apps)
    total += app.match.size();
  characters_.reserve(total);
  spans_.reserve(apps.size());
  signatures_.reserve(apps.size());
  for (std::uint32_t i = 0; i < apps.size(); ++i) {
    auto keys = apps[i].match.keys();
    spans_.push_back(
        {static_cast<std::uint32_t>(characters_.size()), static_cast<std::uint32_t>(keys.size())});
    characters_.insert(characters_.end(), keys.begin(), keys.end());
    signatures_.push_back(signature(keys));
    byDesktopFileID_[apps[i].desktopFileID].push_back(i);
  }
}

void AppMatchTable::linkLaunchHistory(const Ranker& ranker) {
  // -1 marks an application without history.
  historySlots_.assign(spans_.size(), -1);
  history_.clear();
  if (ranker.usage.empty()) return;
  for (const auto& [desktopFileID, stats] : ranker.usage) {
    auto apps = byDesktopFileID_.find(desktopFileID);
    if (apps == byDesktopFileID_.end()) continue;
    // Applications sharing an ID share one slot, the index `history_` gives the next push.
    for (auto index : apps->second)
      historySlots_[index] = static_cast<std::int32_t>(history_.size());
    history_.push_back(stats);
  }
}

std::span<const std::uint32_t> AppMatchTable::appsWithDesktopFileID(
    std::string_view desktopFileID) const {
  auto found = byDesktopFileID_.find(std::string(desktopFileID));
  if (found == byDesktopFileID_.end()) return {};
  return found->second;
}

}  // namespace orvik
