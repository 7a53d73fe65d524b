#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <vector>

#include "calculator/CurrencyRates.h"
#include "stores/Insights.h"
#include "stores/QueryPicks.h"
#include "stores/Quicklink.h"
#include "stores/Ranker.h"

namespace orvik {

// The JSON form of each stored value. Decoding is strict: a missing member, a wrong JSON type or a
// date that does not parse gives nothing, with `error` saying what and where; members that are not
// part of the value are ignored. Any thread.

nlohmann::json toStoreJson(const Ranker& ranker);
nlohmann::json toStoreJson(const QueryPicks& picks);
nlohmann::json toStoreJson(const Insights& insights);
nlohmann::json toStoreJson(const std::vector<Quicklink>& quicklinks);
nlohmann::json toStoreJson(const CurrencyRates& rates);

// The whole stored text of each value, written directly: the same bytes as encoding its JSON form
// (sorted keys, two-space indentation, "/" escaped as "\/", a final newline) without building it.
std::string storeText(const Ranker& ranker);
std::string storeText(const QueryPicks& picks);
std::string storeText(const Insights& insights);
std::string storeText(const std::vector<Quicklink>& quicklinks);
std::string storeText(const CurrencyRates& rates);

template <class T>
std::optional<T> fromStoreJson(const nlohmann::json& json, std::string& error);

template <>
std::optional<Ranker> fromStoreJson<Ranker>(const nlohmann::json& json, std::string& error);
template <>
std::optional<QueryPicks> fromStoreJson<QueryPicks>(const nlohmann::json& json, std::string& error);
template <>
std::optional<Insights> fromStoreJson<Insights>(const nlohmann::json& json, std::string& error);
template <>
std::optional<std::vector<Quicklink>> fromStoreJson<std::vector<Quicklink>>(
    const nlohmann::json& json, std::string& error);
template <>
std::optional<CurrencyRates> fromStoreJson<CurrencyRates>(const nlohmann::json& json,
                                                          std::string& error);

}  // namespace orvik
