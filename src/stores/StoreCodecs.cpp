#include "stores/StoreCodecs.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "stores/JsonStore.h"
#include "stores/StoreDate.h"
#include "text/Utf8Text.h"

namespace orvik {
namespace {

using nlohmann::json;

// Thrown only inside this file, turned into the decoder's `error` text at its boundary.
struct DecodeFailure {
  std::string message;
};

std::string memberPath(const std::string& parent, const std::string& key) {
  return parent.empty() ? "\"" + key + "\""
                        : parent.substr(0, parent.size() - 1) + "." + key + "\"";
}

[[noreturn]] void fail(const std::string& path, const std::string& what) {
  throw DecodeFailure{(path.empty() ? std::string("The top level") : "Member " + path) + " " +
                      what};
}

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
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) {
    auto unsignedValue = value.get<std::uint64_t>();
    if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(unsignedValue);
    }
  } else if (value.is_number_float()) {
    double number = value.get<double>();
    if (std::isfinite(number) && std::trunc(number) == number && number >= -0x1p63 &&
        number < 0x1p63) {
      return static_cast<std::int64_t>(number);
    }
  }
  fail(path, "is not a 64-bit integer");
}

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

// Writes the stored text's layout: members on their own lines, two spaces per level, empty
// containers as "{}" and "[]".
class StoreTextWriter {
 public:
  StoreTextWriter() { text_.reserve(4096); }

  void beginObject() { open('{'); }
  void endObject() { close('}'); }
  void beginArray() { open('['); }
  void endArray() { close(']'); }
  void key(std::string_view name) {
    nextItem();
    string(name);
    text_ += ": ";
  }
  void element() { nextItem(); }

  void string(std::string_view value) {
    if (!isUtf8(value)) return replacedString(value);
    text_ += '"';
    std::size_t plain = 0;  // start of the run of characters copied as they are
    for (std::size_t i = 0; i < value.size(); ++i) {
      char c = value[i];
      if (static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\' && c != '/') continue;
      text_.append(value.data() + plain, i - plain);
      plain = i + 1;
      switch (c) {
        case '"':
          text_ += "\\\"";
          break;
        case '\\':
          text_ += "\\\\";
          break;
        case '/':
          text_ += "\\/";
          break;
        case '\b':
          text_ += "\\b";
          break;
        case '\t':
          text_ += "\\t";
          break;
        case '\n':
          text_ += "\\n";
          break;
        case '\f':
          text_ += "\\f";
          break;
        case '\r':
          text_ += "\\r";
          break;
        default: {
          constexpr char kHex[] = "0123456789abcdef";
          text_ += "\\u00";
          text_ += kHex[(c >> 4) & 0xf];
          text_ += kHex[c & 0xf];
        }
      }
    }
    text_.append(value.data() + plain, value.size() - plain);
    text_ += '"';
  }

  void integer(std::int64_t value) { text_ += std::to_string(value); }

  // As `string(formatStoreDate(time))`; the common years without the general formatter.
  void date(WallTime time) {
    auto whole = std::chrono::floor<std::chrono::seconds>(time);
    auto day = std::chrono::floor<std::chrono::days>(whole);
    std::chrono::year_month_day calendar{day};
    int year = static_cast<int>(calendar.year());
    if (year < 0 || year > 9999) return string(formatStoreDate(time));
    auto seconds = (whole - day).count();
    char text[22] = "\"0000-00-00T00:00:00Z";
    auto put = [&](int at, long long value, int width) {
      for (int i = width - 1; i >= 0; --i, value /= 10)
        text[at + i] = static_cast<char>('0' + value % 10);
    };
    put(1, year, 4);
    put(6, static_cast<unsigned>(calendar.month()), 2);
    put(9, static_cast<unsigned>(calendar.day()), 2);
    put(12, seconds / 3600, 2);
    put(15, seconds / 60 % 60, 2);
    put(18, seconds % 60, 2);
    text_.append(text, 21);
    text_ += '"';
  }

  std::string finish() && {
    text_ += '\n';
    return std::move(text_);
  }

 private:
  void open(char bracket) {
    text_ += bracket;
    ++depth_;
    empty_ = true;
  }
  void close(char bracket) {
    --depth_;
    if (!empty_) {
      text_ += '\n';
      text_.append(2 * static_cast<std::size_t>(depth_), ' ');
    }
    text_ += bracket;
    empty_ = false;
  }
  void nextItem() {
    text_ += empty_ ? "\n" : ",\n";
    empty_ = false;
    text_.append(2 * static_cast<std::size_t>(depth_), ' ');
  }
  // Invalid UTF-8 (a file name, say) is written with U+FFFD in place of each bad sequence, as
  // the JSON encoder writes it; rare enough to hand to it.
  void replacedString(std::string_view value) {
    auto encoded = json(std::string(value)).dump(-1, ' ', false, json::error_handler_t::replace);
    for (char c : encoded) {
      if (c == '/') text_ += '\\';
      text_ += c;
    }
  }

  std::string text_;
  int depth_ = 0;
  bool empty_ = false;
};

}  // namespace

std::string storeText(const Ranker& ranker) {
  StoreTextWriter out;
  out.beginObject();
  out.key("usage");
  out.beginObject();
  for (const auto& [key, stats] : ranker.usage) {
    out.key(key);
    out.beginObject();
    out.key("count");
    out.integer(stats.count);
    out.key("lastUsed");
    out.date(stats.lastUsed);
    out.endObject();
  }
  out.endObject();
  out.endObject();
  return std::move(out).finish();
}

std::string storeText(const QueryPicks& picks) {
  StoreTextWriter out;
  out.beginObject();
  out.key("picks");
  out.beginObject();
  for (const auto& [query, offsets] : picks.picks) {
    out.key(query);
    out.beginObject();
    for (const auto& [id, offset] : offsets) {
      out.key(id);
      out.integer(offset);
    }
    out.endObject();
  }
  out.endObject();
  out.endObject();
  return std::move(out).finish();
}

std::string storeText(const Insights& insights) {
  StoreTextWriter out;
  out.beginObject();
  out.key("activations");
  out.beginObject();
  for (const auto& [id, count] : insights.activations) {
    out.key(id);
    out.integer(count);
  }
  out.endObject();
  out.key("labels");
  out.beginObject();
  for (const auto& [id, label] : insights.labels) {
    out.key(id);
    out.string(label);
  }
  out.endObject();
  out.key("since");
  out.date(insights.since);
  out.key("summons");
  out.integer(insights.summons);
  out.endObject();
  return std::move(out).finish();
}

std::string storeText(const std::vector<Quicklink>& quicklinks) {
  StoreTextWriter out;
  out.beginArray();
  for (const auto& link : quicklinks) {
    out.element();
    out.beginObject();
    out.key("alias");
    out.string(link.alias);
    out.key("name");
    out.string(link.name);
    out.key("url");
    out.string(link.url);
    out.endObject();
  }
  out.endArray();
  return std::move(out).finish();
}

// Rates are the one value with fractional numbers, whose shortest round-trip form is the JSON
// encoder's job; the file is small and written once a day.
std::string storeText(const CurrencyRates& rates) {
  return encodeStoreText(toStoreJson(rates));
}

json toStoreJson(const Ranker& ranker) {
  json usage = json::object();
  for (const auto& [key, stats] : ranker.usage) {
    usage[key] = {{"count", stats.count}, {"lastUsed", formatStoreDate(stats.lastUsed)}};
  }
  return {{"usage", std::move(usage)}};
}

json toStoreJson(const QueryPicks& picks) {
  json queries = json::object();
  for (const auto& [query, offsets] : picks.picks) {
    json items = json::object();
    for (const auto& [id, offset] : offsets)
      items[id] = offset;
    queries[query] = std::move(items);
  }
  return {{"picks", std::move(queries)}};
}

json toStoreJson(const Insights& insights) {
  json activations = json::object();
  for (const auto& [id, count] : insights.activations)
    activations[id] = count;
  json labels = json::object();
  for (const auto& [id, label] : insights.labels)
    labels[id] = label;
  return {{"activations", std::move(activations)},
          {"labels", std::move(labels)},
          {"since", formatStoreDate(insights.since)},
          {"summons", insights.summons}};
}

json toStoreJson(const std::vector<Quicklink>& quicklinks) {
  json list = json::array();
  for (const auto& link : quicklinks) {
    list.push_back({{"alias", link.alias}, {"name", link.name}, {"url", link.url}});
  }
  return list;
}

json toStoreJson(const CurrencyRates& rates) {
  json perEuro = json::object();
  for (const auto& [code, rate] : rates.perEuro)
    perEuro[code] = rate;
  return {{"fetched", formatStoreDate(rates.fetched)}, {"perEuro", std::move(perEuro)}};
}

template <>
std::optional<Ranker> fromStoreJson<Ranker>(const json& value, std::string& error) {
  return decodeWith(value, error, [](const json& root) {
    expectObject(root, "");
    const std::string usagePath = "\"usage\"";
    const auto& usage = member(root, "", "usage");
    expectObject(usage, usagePath);
    Ranker ranker;
    for (const auto& [key, entry] : usage.items()) {
      auto entryPath = memberPath(usagePath, key);
      expectObject(entry, entryPath);
      LaunchStats stats;
      stats.count = integerValue(member(entry, entryPath, "count"), memberPath(entryPath, "count"));
      stats.lastUsed =
          dateValue(member(entry, entryPath, "lastUsed"), memberPath(entryPath, "lastUsed"));
      ranker.usage.emplace(key, stats);
    }
    return ranker;
  });
}

template <>
std::optional<QueryPicks> fromStoreJson<QueryPicks>(const json& value, std::string& error) {
  return decodeWith(value, error, [](const json& root) {
    expectObject(root, "");
    const std::string picksPath = "\"picks\"";
    const auto& queries = member(root, "", "picks");
    expectObject(queries, picksPath);
    QueryPicks picks;
    for (const auto& [query, items] : queries.items()) {
      auto queryPath = memberPath(picksPath, query);
      expectObject(items, queryPath);
      std::map<std::string, std::int64_t> offsets;
      for (const auto& [id, offset] : items.items()) {
        auto number = integerValue(offset, memberPath(queryPath, id));
        // A hand-edited 0 would break the rule that every stored offset is a real nudge.
        if (number != 0) offsets.emplace(id, number);
      }
      if (!offsets.empty()) picks.picks.emplace(query, std::move(offsets));
    }
    return picks;
  });
}

template <>
std::optional<Insights> fromStoreJson<Insights>(const json& value, std::string& error) {
  return decodeWith(value, error, [](const json& root) {
    expectObject(root, "");
    Insights insights;
    const auto& activations = member(root, "", "activations");
    expectObject(activations, "\"activations\"");
    for (const auto& [id, count] : activations.items()) {
      insights.activations.emplace(id, integerValue(count, memberPath("\"activations\"", id)));
    }
    const auto& labels = member(root, "", "labels");
    expectObject(labels, "\"labels\"");
    for (const auto& [id, label] : labels.items()) {
      insights.labels.emplace(id, stringValue(label, memberPath("\"labels\"", id)));
    }
    insights.since = dateValue(member(root, "", "since"), "\"since\"");
    insights.summons = integerValue(member(root, "", "summons"), "\"summons\"");
    return insights;
  });
}

template <>
std::optional<std::vector<Quicklink>> fromStoreJson<std::vector<Quicklink>>(const json& value,
                                                                            std::string& error) {
  return decodeWith(value, error, [](const json& root) {
    if (!root.is_array()) fail("", "is not an array");
    std::vector<Quicklink> links;
    links.reserve(root.size());
    for (std::size_t i = 0; i < root.size(); ++i) {
      auto path = "\"[" + std::to_string(i) + "]\"";
      const auto& element = root[i];
      expectObject(element, path);
      links.push_back({stringValue(member(element, path, "alias"), memberPath(path, "alias")),
                       stringValue(member(element, path, "name"), memberPath(path, "name")),
                       stringValue(member(element, path, "url"), memberPath(path, "url"))});
    }
    return links;
  });
}

template <>
std::optional<CurrencyRates> fromStoreJson<CurrencyRates>(const json& value, std::string& error) {
  return decodeWith(value, error, [](const json& root) {
    expectObject(root, "");
    CurrencyRates rates;
    rates.fetched = dateValue(member(root, "", "fetched"), "\"fetched\"");
    const auto& perEuro = member(root, "", "perEuro");
    expectObject(perEuro, "\"perEuro\"");
    for (const auto& [code, rate] : perEuro.items()) {
      rates.perEuro.emplace(code, numberValue(rate, memberPath("\"perEuro\"", code)));
    }
    return rates;
  });
}

}  // namespace orvik
