#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Log.h"
#include "stores/StoreCodecs.h"

namespace orvik {

// The stored files' names.
inline constexpr std::string_view kStatsFile = "stats.json";
inline constexpr std::string_view kPicksFile = "picks.json";
inline constexpr std::string_view kInsightsFile = "insights.json";
inline constexpr std::string_view kRatesFile = "rates.json";
inline constexpr std::string_view kQuicklinksFile = "quicklinks.json";

// The whole text written for a value: sorted keys, two-space indentation, "/" escaped as "\/".
std::string encodeStoreText(const nlohmann::json& json);

// Parses a stored text; nothing, with `error` saying why, when it is not JSON (invalid UTF-8
// included).
std::optional<nlohmann::json> parseStoreText(std::string_view text, std::string& error);

// Decodes a stored text as a `T` (any type `fromStoreJson` knows); nothing with `error` otherwise.
template <class T>
std::optional<T> decodeStoreText(std::string_view text, std::string& error) {
  auto json = parseStoreText(text, error);
  if (!json) return std::nullopt;
  return fromStoreJson<T>(*json, error);
}

// The folder of JSON stores: one file per value, rewritten whole and atomically on every change.
// Failures are logged (category "store") and never reach the caller: a read gives nothing, a
// failed write leaves the caller's value as it was. Main thread.
class JsonStore {
 public:
  JsonStore(std::filesystem::path supportFolder, Log& log)
      : folder_(std::move(supportFolder)), log_(log) {}

  const std::filesystem::path& supportFolder() const { return folder_; }
  std::filesystem::path filePath(std::string_view name) const { return folder_ / name; }

  // Replaces `name` with the encoded value; creates the folder when needed. A crash at any
  // moment leaves either the old or the new file.
  template <class T>
  void writeStore(const T& value, std::string_view name) {
    if constexpr (requires { storeText(value); })
      writeText(name, storeText(value));
    else
      writeText(name, encodeStoreText(toStoreJson(value)));
  }

  // The stored value; nothing when the file is missing (silently) or unreadable (logged).
  template <class T>
  std::optional<T> readStore(std::string_view name) {
    auto text = readText(name);
    if (!text) return std::nullopt;
    std::string error;
    auto value = decodeStoreText<T>(*text, error);
    if (!value) logReadFailure(name, error);
    return value;
  }

  // As `readStore`, and an unreadable file is moved aside so that the next write starts afresh.
  template <class T>
  std::optional<T> loadStore(std::string_view name) {
    auto value = readStore<T>(name);
    if (!value && exists(name)) setAside(name);
    return value;
  }

  // Moves `name` to `name` + ".broken", replacing an older set-aside copy.
  void setAside(std::string_view name);

  // Whether something (a file or anything else) is at `name`. An unanswerable question counts as
  // yes, so that nothing is overwritten on a guess.
  bool exists(std::string_view name) const;

  // The write itself, for text already encoded.
  void writeText(std::string_view name, const std::string& text);

 private:
  std::optional<std::string> readText(std::string_view name);
  void logReadFailure(std::string_view name, const std::string& error);

  std::filesystem::path folder_;
  Log& log_;
};

}  // namespace orvik
