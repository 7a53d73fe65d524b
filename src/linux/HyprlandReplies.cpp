/*
 * Turns Hyprland's JSON client list into windows ordered by recent focus, and builds the request
 * that focuses one of them. Both directions apply the same check to a window's handle, so a handle
 * that was listed is also accepted for focusing. Nothing here does any I/O or keeps state.
 */
#include "linux/HyprlandReplies.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using nlohmann::json;

// A missing key and a value of another type both give an empty string, so one odd field does not
// discard the window.
std::string text(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::int64_t number(const json& object, const char* key, std::int64_t otherwise) {
  auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<std::int64_t>()
                                                             : otherwise;
}

// Accepts "0x" followed by 1 to 16 hex digits, which is what the lengths 3 to 18 stand for: enough
// for a 64-bit value.
bool isAddress(const std::string& handle) {
  return handle.size() > 2 && handle.size() <= 18 && handle.starts_with("0x") &&
         std::all_of(handle.begin() + 2, handle.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

}  // namespace

std::optional<std::vector<OpenWindow>> hyprlandWindowsFromClients(std::string_view answer,
                                                                  std::int64_t ownPid) {
  // With exceptions turned off, malformed JSON gives a discarded value, which is not an array and
  // so ends in the next check.
  const json clients = json::parse(answer, nullptr, false);
  if (!clients.is_array()) return std::nullopt;
  struct Listed {
    OpenWindow window;
    std::int64_t recency;
  };
  std::vector<Listed> listed;
  for (const json& client : clients) {
    // A single element that is not an object rejects the whole answer, whereas an unusable handle
    // below only skips its window.
    if (!client.is_object()) return std::nullopt;
    auto mapped = client.find("mapped");
    // A client is skipped only when "mapped" is explicitly false; without the field it is kept.
    if (mapped != client.end() && mapped->is_boolean() && !mapped->get<bool>()) continue;
    OpenWindow window;
    window.handle = text(client, "address");
    if (!isAddress(window.handle)) continue;
    window.title = text(client, "title");
    window.appClass = text(client, "class");
    window.pid = number(client, "pid", 0);
    if (window.pid == ownPid) continue;
    if (auto workspace = client.find("workspace");
        workspace != client.end() && workspace->is_object())
      window.workspace = text(*workspace, "name");
    std::int64_t recency = number(client, "focusHistoryID", -1);
    // A negative or missing ID becomes the largest value, so IDs 2, -1 and 0 come out in the order
    // 0, 2, -1.
    if (recency < 0) recency = std::numeric_limits<std::int64_t>::max();
    listed.push_back({std::move(window), recency});
  }
  // The sort is stable, so windows with equal recency, such as those never focused, keep
  // Hyprland's order.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const Listed& a, const Listed& b) { return a.recency < b.recency; });
  std::vector<OpenWindow> windows;
  for (Listed& entry : listed)
    windows.push_back(std::move(entry.window));
  return windows;
}

std::optional<std::string> hyprlandFocusRequest(const std::string& handle) {
  if (!isAddress(handle)) return std::nullopt;
  return "dispatch focuswindow address:" + handle;
}

}  // namespace orvik
