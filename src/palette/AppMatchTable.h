#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "index/AppEntry.h"
#include "stores/Ranker.h"
#include "text/FuzzyScore.h"
#include "text/FuzzyText.h"

namespace orvik {

// The application list laid out for one scoring pass per keystroke: every name's characters in
// one contiguous array, a character-set signature per name that rules most non-matches out
// without reading the name, and each application's launch history found once per list.
// Rebuilt when the list or the launch history changes. Main thread.
class AppMatchTable {
 public:
  void rebuild(const std::vector<AppEntry>& apps);
  // Links each application to its entry in `ranker.usage` (by desktop-file ID), if any.
  void linkLaunchHistory(const Ranker& ranker);

  std::size_t size() const { return spans_.size(); }

  // Calls visit(index, score) for each application whose name matches `query`, in list order,
  // with the score `fuzzyScore` gives it. Remembers the matches for the next call.
  template <class Visit>
  void forEachMatch(std::span<const CharacterKey> query, Visit&& visit);

  // The launch history of application `index`, or nothing.
  const LaunchStats* launchStats(std::size_t index) const {
    auto slot = historySlots_[index];
    return slot < 0 ? nullptr : &history_[static_cast<std::size_t>(slot)];
  }
  // The indexes of the applications with this desktop-file ID (normally one).
  std::span<const std::uint32_t> appsWithDesktopFileID(std::string_view desktopFileID) const;

  static std::uint64_t signature(std::span<const CharacterKey> characters);

 private:
  struct Span {
    std::uint32_t start;
    std::uint32_t length;
  };

  std::vector<CharacterKey> characters_;
  std::vector<Span> spans_;
  std::vector<std::uint64_t> signatures_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> byDesktopFileID_;
  std::vector<std::int32_t> historySlots_;
  std::vector<LaunchStats> history_;
  // What `forEachMatch` found last time: the text and the names it matched.
  std::optional<std::vector<CharacterKey>> lastQuery_;
  std::vector<std::uint32_t> passing_;
};

template <class Visit>
void AppMatchTable::forEachMatch(std::span<const CharacterKey> query, Visit&& visit) {
  const CharacterKey* characters = characters_.data();
  // Typing narrows: a name that matches the longer text also matches every prefix of it, so
  // when the text only grew, the previous matches are the only names worth scoring.
  const bool narrowing = lastQuery_ && query.size() >= lastQuery_->size() &&
                         std::equal(lastQuery_->begin(), lastQuery_->end(), query.begin());
  if (!narrowing) {
    // The cheap signature test over every name, without branching on its outcome.
    const std::uint64_t wanted = signature(query);
    passing_.resize(spans_.size() + 1);
    std::size_t count = 0;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
      passing_[count] = static_cast<std::uint32_t>(i);
      count += (signatures_[i] & wanted) == wanted;
    }
    passing_.resize(count);
  }
  std::size_t kept = 0;
  for (const std::uint32_t i : passing_) {
    const Span span = spans_[i];
    if (auto score = scoreMatch({characters + span.start, span.length}, query)) {
      passing_[kept++] = i;
      visit(i, *score);
    }
  }
  passing_.resize(kept);
  lastQuery_.emplace(query.begin(), query.end());
}

}  // namespace orvik
