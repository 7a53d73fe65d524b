#include "palette/LineRanking.h"

#include <algorithm>
#include <optional>
#include <string>

#include "palette/QueryText.h"
#include "text/FuzzyScore.h"
#include "text/FuzzyText.h"
#include "text/TitleOrder.h"

namespace orvik {
namespace {

// The folding `FuzzyText::fold` does for plain ASCII, into a buffer reused from line to line,
// so that the common line costs no allocation. Other lines take the general path.
bool foldAscii(std::string_view line, std::vector<CharacterKey>& keys) {
  keys.clear();
  for (char c : line) {
    auto byte = static_cast<unsigned char>(c);
    // CR LF is one user-perceived character: a carriage return needs the general path.
    if (byte >= 0x80 || byte == '\r') return false;
    keys.push_back(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
  }
  return true;
}

}  // namespace

std::vector<RankedLine> rankLines(std::span<const std::string_view> lines, std::string_view text) {
  const FuzzyText query = FuzzyText::fold(trimmed(text));
  std::vector<RankedLine> ranked;
  std::vector<CharacterKey> keys;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::optional<double> score;
    if (foldAscii(lines[i], keys)) {
      score = scoreMatch(keys, query.keys());
    } else {
      score = fuzzyScore(FuzzyText::foldUnicode(lines[i]), query);
    }
    if (score) ranked.push_back({i, *score});
  }

  // Title keys (and the collator behind them) are made only for lines whose scores tie, and
  // once each.
  std::optional<TitleOrder> titles;
  std::vector<std::string> sortKeys(lines.size());
  std::vector<bool> keyed(lines.size(), false);
  auto sortKey = [&](std::size_t index) -> const std::string& {
    if (!keyed[index]) {
      if (!titles) titles.emplace();
      sortKeys[index] = titles->sortKey(lines[index]);
      keyed[index] = true;
    }
    return sortKeys[index];
  };
  std::sort(ranked.begin(), ranked.end(), [&](const RankedLine& a, const RankedLine& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.index == b.index) return false;
    const int order = sortKey(a.index).compare(sortKey(b.index));
    if (order != 0) return order < 0;
    return a.index < b.index;
  });
  return ranked;
}

}  // namespace orvik
