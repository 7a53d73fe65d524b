/*
 * Writes the palette's rows with the reasons for their order, as text or as JSON. Both writers
 * first call `shownPlaces`, which pairs each result with its recorded place or works out a late
 * one, and then walk results and places by the same index. Only ranked rows get the score broken
 * down into fuzzy rules and launches. Nothing is ranked again: the numbers come from the model's
 * explanation, so the model has to have recorded one before these functions run.
 */
#include "app/QueryExplanation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "stores/StoreDate.h"

namespace orvik {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kSecondsPerDay = 86400.0;

std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// At most four decimals, without trailing zeros: "5", "-0.36", "0.2908".
std::string number(double value) {
  // Handled apart so that these values have one fixed spelling, whatever `snprintf` would write
  // for them.
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", value);
  std::string text = buffer;
  // The decimal point stops the loop, so "100.0000" becomes "100." and then "100", not "1".
  while (text.back() == '0')
    text.pop_back();
  if (text.back() == '.') text.pop_back();
  // A small negative value such as -0.00001 is rounded to "-0.0000" and trimmed to "-0"; the sign
  // would mean nothing.
  if (text == "-0") text = "0";
  return text;
}

std::string signedNumber(double value) {
  auto text = number(value);
  // Zero has no minus, so it comes out as "+0"; `plainRanked` writes a zero pin itself for that
  // reason.
  return text.starts_with('-') ? text : "+" + text;
}

// The rules that counted, in the order the scorer applies them.
template <class Visit>
void forEachCountedRule(const MatchExplanation& fuzzy, Visit&& visit) {
  // The cast relies on the `ScoreRule` values running from 0 without gaps.
  for (std::size_t i = 0; i < kScoreRuleCount; ++i) {
    const auto rule = static_cast<ScoreRule>(i);
    if (fuzzy.count(rule) > 0) visit(rule, fuzzy.count(rule));
  }
}

// The matched text with each run of matched characters in brackets: "[cal]culator".
std::string markedText(const FuzzyText& text, const std::vector<std::size_t>& matched) {
  std::string out;
  // `matched` must be ascending, since `next` only moves forward and an index already passed would
  // never be marked.
  auto next = matched.begin();
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool hit = next != matched.end() && *next == i;
    if (hit) ++next;
    // A bracket is written only where a run begins or ends. For "calc" with 0, 1 and 3 matched
    // this gives "[ca]l[c", and the check after the loop adds the last bracket.
    if (hit != open) out += hit ? '[' : ']';
    open = hit;
    out += text.character(i);
  }
  if (open) out += ']';
  return oneLine(std::move(out));
}

std::string sectionName(RowPlace::Section section) {
  switch (section) {
    case RowPlace::Section::head:
      return "head";
    case RowPlace::Section::ranked:
      return "ranked";
    case RowPlace::Section::fallback:
      return "fallback";
    case RowPlace::Section::late:
      return "late";
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new section is not handled.
  return "";
}

// A row's place with the group a later answer belongs to, which only the model knows.
struct ShownPlace {
  RowPlace place;
  std::size_t group = 0;
};

std::vector<ShownPlace> shownPlaces(const AppModel& model) {
  const auto& places = model.explanation().rows;
  const auto& starts = model.groupStarts();
  std::vector<ShownPlace> shown;
  for (std::size_t i = 0; i < model.results().size(); ++i) {
    // The recorded places belong to the first results, in the same order; results beyond them are
    // treated as late answers. A model that recorded no places would therefore have all its rows
    // shown as late.
    if (i < places.size()) {
      shown.push_back({places[i], 0});
      continue;
    }
    // Counts the groups that start at or before row `i`. With starts {5, 8}, row 9 gives 2, so its
    // group starts at 8, its position is 1 and the stored group is 1. A row before any start gets
    // position 0 in group 0.
    const auto group = std::upper_bound(starts.begin(), starts.end(), i) - starts.begin();
    const std::size_t start = group > 0 ? starts[static_cast<std::size_t>(group - 1)] : i;
    shown.push_back({placeIn(RowPlace::Section::late, i - start),
                     group > 0 ? static_cast<std::size_t>(group - 1) : 0});
  }
  return shown;
}

std::string headReason(const PaletteItem& row) {
  // The payload tells the two kinds of head row apart: a quicklink hit is explained by its alias,
  // and anything else is taken for a calculation.
  if (const auto* hit = std::get_if<QuicklinkHit>(&row.payload))
    return "its alias \"" + oneLine(hit->link.alias) +
           "\" is the first word; such quicklinks follow a calculation, in list order";
  return "a calculation always comes first";
}

void plainLaunches(std::string& out, const PaletteItem& row, const RowPlace& place) {
  if (!place.launches) {
    // Without a recorded bonus, `rankKey` tells the two reasons apart: a row with a key could have
    // been learnt but has no launches, and a row without one cannot be.
    out += rankKey(row) ? "   launches 0: none recorded\n"
                        : "   launches 0: rows of this kind are not learnt\n";
    return;
  }
  const LaunchBonus& bonus = *place.launches;
  out += "   launches " + number(bonus.value) + " = " + std::to_string(bonus.stats.count) +
         " launches x decay " + number(bonus.decay) + " x weight " + number(bonus.weight);
  // The cap is named because the product printed before it need not equal the bonus once the cap
  // applies.
  if (bonus.capped) out += ", capped at " + number(kMaxLaunchBoost);
  out += " (last " + formatStoreDate(bonus.stats.lastUsed) + ", half-life " +
         number(kBoostHalfLifeSeconds / kSecondsPerDay) + " days)\n";
}

void plainRanked(std::string& out, const PaletteItem& row, const RowPlace& place,
                 const std::string& pinQuery) {
  out += "   ranked: pin " + (place.pin == 0 ? std::string("0") : signedNumber(place.pin)) +
         " for \"" + oneLine(pinQuery) + "\", score " + number(place.score) + ", kind place " +
         std::to_string(place.kindPlace) + ", position " + std::to_string(place.position) + "\n";
  // No recorded bonus counts as 0, so the sum is still written out in full.
  const double launches = place.launches ? place.launches->value : 0.0;
  out += "   score " + number(place.score) + " = fuzzy " + number(place.fuzzy.score) +
         " + launches " + number(launches) + "\n";
  out += "   fuzzy " + number(place.fuzzy.score) + " for " +
         markedText(place.matchText, place.fuzzy.matched) + "\n";
  forEachCountedRule(place.fuzzy, [&](ScoreRule rule, std::size_t count) {
    std::string value = signedNumber(static_cast<double>(count) * pointsOf(rule));
    // Pads the value to 8 characters so that the descriptions line up. The `max` keeps a longer
    // value whole, as `resize` to 8 would cut it. A rule worth 5 points counted 3 times starts
    // with "+15" and five spaces.
    value.resize(std::max<std::size_t>(value.size(), 8), ' ');
    out += "     " + value + std::string(ruleDescription(rule)) + ", " + std::to_string(count) +
           " x " + number(pointsOf(rule)) + "\n";
  });
  plainLaunches(out, row, place);
}

std::string plainOutput(const std::string& text, const AppModel& model) {
  std::string out = "Why each row for \"" + oneLine(text) +
                    "\" stands where it stands. Sections in order: head, ranked, fallback, late.\n"
                    "Ranked rows: higher pin first, then higher score, then title, then lower kind "
                    "place, then lower position.\n";
  const auto& rows = model.results();
  // Has one entry for each result, which makes `places[i]` valid for every row below.
  const auto places = shownPlaces(model);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const auto& place = places[i].place;
    out += "\n" + std::to_string(i + 1) + ". " + oneLine(row.title()) + " (" +
           std::string(rawValue(row.kind())) + " " + oneLine(row.id()) + ")\n";
    switch (place.section) {
      case RowPlace::Section::head:
        out +=
            "   head, position " + std::to_string(place.position) + ": " + headReason(row) + "\n";
        break;
      case RowPlace::Section::ranked:
        plainRanked(out, row, place, model.explanation().pinQuery);
        break;
      case RowPlace::Section::fallback:
        out += "   fallback, position " + std::to_string(place.position) +
               ": offered because nothing useful matched, in the order the searches are offered\n";
        break;
      case RowPlace::Section::late:
        out += "   late, group " + std::to_string(places[i].group) + ", position " +
               std::to_string(place.position) +
               ": a search provider's answer, after every row ranked here, as it came\n";
        break;
    }
  }
  return out;
}

Json fuzzyJson(const RowPlace& place) {
  auto rules = Json::array();
  forEachCountedRule(place.fuzzy, [&](ScoreRule rule, std::size_t count) {
    rules.push_back({{"rule", ruleKey(rule)},
                     {"count", count},
                     {"points", pointsOf(rule)},
                     {"total", static_cast<double>(count) * pointsOf(rule)}});
  });
  // Puts the folded text back together character by character, because the indices in `matched`
  // refer to this text and not to the row's title.
  std::string folded;
  for (std::size_t i = 0; i < place.matchText.size(); ++i)
    folded += place.matchText.character(i);
  return {{"score", place.fuzzy.score},
          {"text", folded},
          {"matched", place.fuzzy.matched},
          {"rules", rules}};
}

Json launchesJson(const RowPlace& place) {
  // Becomes a JSON null, so a ranked row has the "launches" key even without a bonus.
  if (!place.launches) return nullptr;
  const LaunchBonus& bonus = *place.launches;
  return {{"count", bonus.stats.count},
          {"lastUsed", formatStoreDate(bonus.stats.lastUsed)},
          {"decay", bonus.decay},
          {"weight", bonus.weight},
          {"halfLifeDays", kBoostHalfLifeSeconds / kSecondsPerDay},
          {"bonus", bonus.value},
          {"capped", bonus.capped}};
}

std::string jsonOutput(const std::string& text, const AppModel& model) {
  const auto& rows = model.results();
  const auto places = shownPlaces(model);
  auto list = Json::array();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    const auto& place = places[i].place;
    Json object = {{"kind", rawValue(row.kind())},
                   {"id", row.id()},
                   {"title", row.title()},
                   {"subtitle", nullptr}};
    if (auto shown = model.subtitle(row)) object["subtitle"] = *shown;
    Json where = {{"section", sectionName(place.section)}, {"position", place.position}};
    // The group is written for late rows only, since `shownPlaces` gives the other rows a 0 that
    // means nothing. The pin, score and kind place are likewise kept to ranked rows.
    if (place.section == RowPlace::Section::late) where["group"] = places[i].group;
    if (place.section == RowPlace::Section::ranked) {
      where["pin"] = place.pin;
      where["score"] = place.score;
      where["kindPlace"] = place.kindPlace;
    }
    object["place"] = std::move(where);
    if (place.section == RowPlace::Section::ranked) {
      object["fuzzy"] = fuzzyJson(place);
      object["launches"] = launchesJson(place);
    }
    list.push_back(std::move(object));
  }
  Json document = {{"query", text},
                   {"pinQuery", model.explanation().pinQuery},
                   {"emptyState", model.showsEmptyState()},
                   {"rows", list}};
  // Invalid UTF-8 in a title or query is replaced, where the default handler would throw and lose
  // the whole output.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string explainedQueryOutput(const std::string& text, bool json, const AppModel& model) {
  return json ? jsonOutput(text, model) : plainOutput(text, model);
}

}  // namespace orvik
