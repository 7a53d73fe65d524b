#pragma once

#include <string>

#include "palette/AppModel.h"

namespace orvik {

// `orvik query --explain`: the rows of an explaining model (`AppModel::setExplaining`), each with
// why it stands where it stands, as the ranking saw it (see `RowPlace`). Any thread.
//
// Plain, for people: a short heading, then one block per row: its number, title, kind and id;
// its section, and for a ranked row its pin, its score as the fuzzy score plus the launch bonus,
// the fuzzy score rule by rule over the matched text (matched characters in [brackets]), the
// launch bonus's launches, decay and weight, and its kind's place and position.
//
// JSON, for scripts: {"query", "pinQuery", "emptyState", "rows": [{"kind", "id", "title",
// "subtitle", "place": {"section", "position", and for ranked rows "pin", "score", "kindPlace";
// for later answers "group"}, and for ranked rows "fuzzy": {"score", "text", "matched",
// "rules": [{"rule", "count", "points", "total"}]} and "launches": {"count", "lastUsed", "decay",
// "weight", "halfLifeDays", "bonus", "capped"} or null}]}, followed by a line break.
std::string explainedQueryOutput(const std::string& text, bool json, const AppModel& model);

}  // namespace orvik
