/*
 * Converts the stored values to and from JSON by recursing over their types at compile time:
 * records through their member lists, then maps, lists and scalars. Decoding carries the path of
 * the current value along, and the first bad value throws with that path in its message. The throw
 * is caught at the root, where it becomes an empty result and an error text. Only QueryPicks is
 * tidied after decoding.
 */
#include "stores/StoreCodecs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>

#include "stores/JsonStore.h"
#include "stores/StoreDate.h"
#include "stores/StoredMembers.h"

namespace orvik {
namespace {

using nlohmann::json;

// Thrown only inside this file, turned into the decoder's `error` text at its boundary.
struct DecodeFailure {
  std::string message;
};

// A path keeps one pair of quotes around the whole, so the parent's closing quote is cut before
// the key is added: "usage" and "gh" give "usage.gh".
std::string memberPath(const std::string& parent, const std::string& key) {
  return parent.empty() ? "\"" + key + "\""
                        : parent.substr(0, parent.size() - 1) + "." + key + "\"";
}

// An empty path stands for the root, so messages read "The top level is not an object" or "Member
// "usage.gh.count" is missing".
[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw DecodeFailure{(path.empty() ? std::string("The top level") : "Member " + path) + " " +
                      what};
}

// Callers check that `object` is an object first; otherwise a wrong type would be reported as a
// missing member. The result refers into `object` and lives no longer than it.
const json& member(const json& object, const std::string& path, const std::string& key) {
  auto found = object.find(key);
  if (found == object.end()) fail(memberPath(path, key), "is missing");
  return *found;
}

void expectObject(const json& value, const std::string& path) {
  if (!value.is_object()) fail(path, "is not an object");
}

std::string stringValue(const json& value, const std::string& path) {
  if (!value.is_string()) fail(path, "is not a string");
  return value.get<std::string>();
}

// JSON has one number type; an integer is any number with no fraction that fits 64 bits.
std::int64_t integerValue(const json& value, const std::string& path) {
  // The library counts unsigned numbers as integers too, so they are kept out here and get their
  // own range check below.
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto unsignedValue = value.get<std::uint64_t>();
    // Anything above 9223372036854775807 falls through to the failure at the end instead of
    // wrapping to a negative number.
    if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(unsignedValue);
    }
  } else if (value.is_number_float()) {
    double number = value.get<double>();
    // 3.0 reads as 3, while 3.5 fails. The lower bound is included and the upper is not, because
    // -2^63 fits 64 bits and 2^63 is the first double that does not; casting a value outside the
    // range would be undefined.
    if (std::isfinite(number) && std::trunc(number) == number && number >= -0x1p63 &&
        number < 0x1p63) {
      return static_cast<std::int64_t>(number);
    }
  }
  fail(path, "is not a 64-bit integer");
}

bool markValue(const json& value, const std::string& path) {
  if (!value.is_boolean()) fail(path, "is not true or false");
  return value.get<bool>();
}

// Integers are accepted as well, so 1 reads as 1.0.
double numberValue(const json& value, const std::string& path) {
  if (!value.is_number()) fail(path, "is not a number");
  return value.get<double>();
}

WallTime dateValue(const json& value, const std::string& path) {
  if (!value.is_string()) fail(path, "is not a date string");
  auto date = parseStoreDate(value.get_ref<const std::string&>());
  if (!date) fail(path, "is not an ISO 8601 date-time");
  return *date;
}

// `error` is written only on failure. Exceptions of the JSON library are caught too, so neither
// kind reaches the caller; other exceptions, such as a failed allocation, pass through.
template <class Decode>
auto decodeWith(const json& value, std::string& error, Decode decode)
    -> std::optional<decltype(decode(value))> {
  try {
    return decode(value);
  } catch (const DecodeFailure& failure) {
    error = failure.message;
  } catch (const json::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

// Decodes `value` at `path` into `out`, member by member as the stored lists name them.
template <class T>
void decodeInto(const json& value, const std::string& path, T& out) {
  if constexpr (std::is_same_v<T, WallTime>) {
    out = dateValue(value, path);
  } else if constexpr (std::is_same_v<T, std::string>) {
    out = stringValue(value, path);
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    out = integerValue(value, path);
  } else if constexpr (std::is_same_v<T, double>) {
    out = numberValue(value, path);
  } else if constexpr (StoredRecord<T>) {
    expectObject(value, path);
    // The visitor is generic because it is instantiated for each member type, and each instance
    // recurses into the matching branch.
    storedMembers(out, [&](std::string_view key, auto& field) {
      const std::string name(key);
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, bool>) {
        // An absent mark reads as false, but one that is present must be a JSON boolean: a 1 or
        // "true" still fails the decode.
        auto found = value.find(name);
        field = found != value.end() && markValue(*found, memberPath(path, name));
      } else {
        decodeInto(member(value, path, name), memberPath(path, name), field);
      }
    });
  } else if constexpr (kIsStoredMap<T>) {
    expectObject(value, path);
    for (const auto& [key, entry] : value.items()) {
      // The entry is decoded in full before it joins the map.
      typename T::mapped_type decoded{};
      decodeInto(entry, memberPath(path, key), decoded);
      out.emplace(key, std::move(decoded));
    }
  } else {
    static_assert(kIsStoredList<T>);
    if (!value.is_array()) fail(path, "is not an array");
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      typename T::value_type decoded{};
      // The index starts the path afresh, so a bad alias in the third quicklink is reported as
      // "[2].alias".
      decodeInto(value[i], "\"[" + std::to_string(i) + "]\"", decoded);
      out.push_back(std::move(decoded));
    }
  }
}

template <class T>
std::optional<T> decodeStored(const json& value, std::string& error) {
  // Decoding fills a local value, so a failure halfway drops everything read so far and the caller
  // never sees a partial result.
  return decodeWith(value, error, [](const json& root) {
    T decoded{};
    decodeInto(root, "", decoded);
    return decoded;
  });
}

template <class T>
json encoded(const T& value) {
  if constexpr (std::is_same_v<T, WallTime>) {
    return formatStoreDate(value);
  } else if constexpr (StoredRecord<const T>) {
    // Made an object explicitly, because a default json value is null and a value with nothing to
    // write would not encode as {}.
    json object = json::object();
    storedMembers(value, [&](std::string_view key, const auto& field) {
      if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, bool>) {
        // Leaves the visitor for this member only; the remaining members are still visited.
        if (!field) return;
      }
      object[std::string(key)] = encoded(field);
    });
    return object;
  } else if constexpr (kIsStoredMap<T>) {
    json object = json::object();
    for (const auto& [key, entry] : value)
      object[key] = encoded(entry);
    return object;
  } else if constexpr (kIsStoredList<T>) {
    json list = json::array();
    for (const auto& element : value)
      list.push_back(encoded(element));
    return list;
  } else {
    // Strings, numbers and marks that are true convert directly.
    return json(value);
  }
}

}  // namespace

json toStoreJson(const Ranker& ranker) {
  return encoded(ranker);
}

json toStoreJson(const QueryPicks& picks) {
  return encoded(picks);
}

json toStoreJson(const Insights& insights) {
  return encoded(insights);
}

json toStoreJson(const std::vector<Quicklink>& quicklinks) {
  return encoded(quicklinks);
}

json toStoreJson(const CurrencyRates& rates) {
  return encoded(rates);
}

template <>
std::optional<Ranker> fromStoreJson<Ranker>(const json& value, std::string& error) {
  return decodeStored<Ranker>(value, error);
}

template <>
std::optional<QueryPicks> fromStoreJson<QueryPicks>(const json& value, std::string& error) {
  auto picks = decodeStored<QueryPicks>(value, error);
  if (!picks) return std::nullopt;
  // A hand-edited 0 would break the rule that every stored offset is a real nudge.
  for (auto& [query, offsets] : picks->picks)
    std::erase_if(offsets, [](const auto& entry) { return entry.second == 0; });
  // Runs after the zero offsets are gone, so a query that had nothing else, such as {"gi": {"x":
  // 0}}, is removed along with queries stored empty.
  std::erase_if(picks->picks, [](const auto& entry) { return entry.second.empty(); });
  return picks;
}

template <>
std::optional<Insights> fromStoreJson<Insights>(const json& value, std::string& error) {
  return decodeStored<Insights>(value, error);
}

template <>
std::optional<std::vector<Quicklink>> fromStoreJson<std::vector<Quicklink>>(const json& value,
                                                                            std::string& error) {
  return decodeStored<std::vector<Quicklink>>(value, error);
}

template <>
std::optional<CurrencyRates> fromStoreJson<CurrencyRates>(const json& value, std::string& error) {
  return decodeStored<CurrencyRates>(value, error);
}

}  // namespace orvik
