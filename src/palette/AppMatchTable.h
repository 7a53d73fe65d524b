#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "index/AppEntry.h"
#include "palette/FuzzyScore.h"
#include "palette/FuzzyText.h"
#include "stores/Ranker.h"

namespace orvik {

// The application list laid out for one scoring pass per keystroke: every name's characters in
// one contiguous array, a character-set signature per name that rules most non-matches out
// without reading the name, and each application's launch history found once per list.
// Rebuilt when the list or the launch history changes. Main thread.
class AppMatchTable {
 public:
  void rebuild(const std::vector<AppEntry>& apps);
  // Links each application to its entry in `ranker.usage` (by bundle id), if any.
  void linkLaunchHistory(const Ranker& ranker);

  std::size_t size() const { return spans_.size(); }

  // Calls visit(index, score) for each application whose name matches `query`, in list order,
  // with the score `fuzzyScore` gives it.
  template <class Visit>
  void forEachMatch(std::span<const CharacterKey> query, Visit&& visit) const;

  // The launch history of application `index`, or nothing.
  const LaunchStats* launchStats(std::size_t index) const {
    auto slot = historySlots_[index];
    return slot < 0 ? nullptr : &history_[static_cast<std::size_t>(slot)];
  }
  // The indexes of the applications with this bundle id (normally one).
  std::span<const std::uint32_t> appsWithBundleID(std::string_view bundleID) const;

  static std::uint64_t signature(std::span<const CharacterKey> characters);

 private:
  struct Span {
    std::uint32_t start;
    std::uint32_t length;
  };

  std::vector<CharacterKey> characters_;
  std::vector<Span> spans_;
  std::vector<std::uint64_t> signatures_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> byBundleID_;
  std::vector<std::int32_t> historySlots_;
  std::vector<LaunchStats> history_;
  // Scratch space of `forEachMatch`, kept between keystrokes.
  mutable std::vector<std::uint32_t> passing_;
};

template <class Visit>
void AppMatchTable::forEachMatch(std::span<const CharacterKey> query, Visit&& visit) const {
  const std::uint64_t wanted = signature(query);
  const CharacterKey* characters = characters_.data();
  // First the cheap signature test over every name, without branching on its outcome; then the
  // scorer over the few names that pass.
  auto& passing = passing_;
  passing.resize(spans_.size() + 1);
  std::size_t count = 0;
  for (std::size_t i = 0; i < spans_.size(); ++i) {
    passing[count] = static_cast<std::uint32_t>(i);
    count += (signatures_[i] & wanted) == wanted;
  }
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint32_t i = passing[k];
    const Span span = spans_[i];
    if (auto score = scoreMatch({characters + span.start, span.length}, query)) visit(i, *score);
  }
}

}  // namespace orvik
