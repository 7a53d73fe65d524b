#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "palette/LaunchBonus.h"
#include "text/FuzzyText.h"
#include "text/MatchExplanation.h"

namespace orvik {

// Why a row stands where it stands, as the ranking that placed it saw it. A plain value.
//
// The rows come in sections, in the order of `Section`. Within the ranked section a row goes
// before another when, in this order of precedence, its pin is higher, its score is higher, its
// title comes first (the palette's title order), its kind's place is lower, or its position
// within its kind is lower. The score is the fuzzy score plus the launch bonus, so each ranked
// row's numbers, added up, give its place.
struct RowPlace {
  enum class Section {
    // A calculation first, then the quicklinks whose alias is the first word, in list order.
    head,
    ranked,
    // The searches offered when nothing useful matched, in the order they are offered.
    fallback,
    // Rows that answered later (the desktop's search providers), group after group, each group in
    // the order it came.
    late,
  };

  Section section = Section::ranked;
  // Head and fallback rows: the row's place in its section. Ranked rows: the row's place among
  // the rows of its kind, in the order they were collected (applications in index order).
  std::size_t position = 0;

  // Ranked rows only.
  // The user's pin for this text: above 0 lifts the row over every unpinned row, below sinks it.
  std::int64_t pin = 0;
  // What the ranking compared: the fuzzy score plus the launch bonus.
  double score = 0.0;
  MatchExplanation fuzzy;
  // The folded text the typed text was matched against, which `fuzzy.matched` indexes.
  FuzzyText matchText;
  // Without history there is no bonus (and rows of some kinds are never boosted).
  std::optional<LaunchBonus> launches;
  // The place of the row's kind in the order rows are collected: applications 0, folders 1,
  // quicklinks 2, then the other sources in the order they were added, then the appearance row.
  std::size_t kindPlace = 0;

  bool operator==(const RowPlace&) const = default;
};

// A place that is only a section and a position in it.
inline RowPlace placeIn(RowPlace::Section section, std::size_t position) {
  RowPlace place;
  place.section = section;
  place.position = position;
  return place;
}

// How the rows of one ranking got their places, one entry per row of `computeResults`, in order.
struct RankingExplanation {
  // The text pins are kept under for the typed text.
  std::string pinQuery;
  std::vector<RowPlace> rows;

  bool operator==(const RankingExplanation&) const = default;
};

}  // namespace orvik
