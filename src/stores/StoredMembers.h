#pragma once

#include <concepts>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "calculator/CurrencyRates.h"
#include "stores/Insights.h"
#include "stores/QueryPicks.h"
#include "stores/Quicklink.h"
#include "stores/Ranker.h"

namespace orvik {

// The members of each stored value, each named once. `visit(key, member)` is called for every
// member in key order, the order the files are written in; the JSON encoder, the direct text
// writer and the decoder all walk these lists. `Self` is the value type, const or not.
// A `bool` member is a mark: written only when true, and read as false where it is absent, so
// files from before the mark existed read as they did, and files with it read in versions that
// ignore members they do not know.

template <class Self, class Visit>
requires std::same_as<std::remove_const_t<Self>, LaunchStats>
void storedMembers(Self& stats, Visit&& visit) {
  visit(std::string_view("count"), stats.count);
  visit(std::string_view("lastUsed"), stats.lastUsed);
}

template <class Self, class Visit>
requires std::same_as<std::remove_const_t<Self>, Ranker>
void storedMembers(Self& ranker, Visit&& visit) {
  visit(std::string_view("usage"), ranker.usage);
}

template <class Self, class Visit>
requires std::same_as<std::remove_const_t<Self>, QueryPicks>
void storedMembers(Self& picks, Visit&& visit) {
  visit(std::string_view("picks"), picks.picks);
}

template <class Self, class Visit>
requires std::same_as<std::remove_const_t<Self>, Insights>
void storedMembers(Self& insights, Visit&& visit) {
  visit(std::string_view("activations"), insights.activations);
  visit(std::string_view("labels"), insights.labels);
  visit(std::string_view("since"), insights.since);
  visit(std::string_view("summons"), insights.summons);
}

template <class Self, class Visit>
requires std::same_as<std::remove_const_t<Self>, Quicklink>
void storedMembers(Self& link, Visit&& visit) {
  visit(std::string_view("alias"), link.alias);
  visit(std::string_view("fallback"), link.fallback);
  visit(std::string_view("name"), link.name);
  visit(std::string_view("url"), link.url);
}

template <class Self, class Visit>
requires std::same_as<std::remove_const_t<Self>, CurrencyRates>
void storedMembers(Self& rates, Visit&& visit) {
  visit(std::string_view("fetched"), rates.fetched);
  visit(std::string_view("perEuro"), rates.perEuro);
}

// Whether `T` is a stored record with named members (rather than a map, a list or a scalar).
template <class T>
concept StoredRecord = requires(T& value) {
  storedMembers(value, [](std::string_view, auto&) {});
};

// A JSON object of values keyed by text.
template <class T>
inline constexpr bool kIsStoredMap = false;
template <class V>
inline constexpr bool kIsStoredMap<std::map<std::string, V>> = true;

// A JSON array.
template <class T>
inline constexpr bool kIsStoredList = false;
template <class V>
inline constexpr bool kIsStoredList<std::vector<V>> = true;

}  // namespace orvik
