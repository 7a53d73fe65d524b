#include "linux/SwayIpc.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using nlohmann::json;

constexpr std::string_view kMagic = "i3-ipc";
constexpr std::size_t kHeaderSize = kMagic.size() + 2 * sizeof(std::uint32_t);
// sway calls the hidden workspace that holds the scratchpad this.
constexpr std::string_view kScratchpadWorkspace = "__i3_scratch";

std::string text(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A view is a container that holds a client: sway gives those, and only those, a process ID.
bool isView(const json& node) {
  const std::string type = text(node, "type");
  auto pid = node.find("pid");
  return (type == "con" || type == "floating_con") && pid != node.end() && pid->is_number_integer();
}

OpenWindow viewWindow(const json& node, const std::string& workspace) {
  OpenWindow window;
  if (auto id = node.find("id"); id != node.end() && id->is_number_integer())
    window.handle = std::to_string(id->get<std::int64_t>());
  window.title = text(node, "name");
  window.appClass = text(node, "app_id");
  if (auto properties = node.find("window_properties");
      properties != node.end() && properties->is_object()) {
    // An Xwayland client: its WM_CLASS names it.
    if (window.appClass.empty()) window.appClass = text(*properties, "class");
    window.appInstance = text(*properties, "instance");
  }
  window.pid = node.find("pid")->get<std::int64_t>();
  window.workspace = workspace;
  return window;
}

// The children of `node`, tiled and floating, in the order they were last focused; any the
// focus list leaves out (sway keeps it whole, but it is outside input) follow in tree order.
std::vector<const json*> childrenByFocus(const json& node) {
  std::vector<const json*> children;
  for (const char* list : {"nodes", "floating_nodes"}) {
    auto found = node.find(list);
    if (found == node.end() || !found->is_array()) continue;
    for (const json& child : *found)
      if (child.is_object()) children.push_back(&child);
  }
  std::map<std::int64_t, std::size_t> rank;
  if (auto focus = node.find("focus"); focus != node.end() && focus->is_array()) {
    for (const json& id : *focus)
      if (id.is_number_integer()) rank.emplace(id.get<std::int64_t>(), rank.size());
  }
  auto rankOf = [&](const json* child) {
    auto id = child->find("id");
    if (id == child->end() || !id->is_number_integer()) return rank.size();
    auto found = rank.find(id->get<std::int64_t>());
    return found == rank.end() ? rank.size() : found->second;
  };
  std::stable_sort(children.begin(), children.end(),
                   [&](const json* a, const json* b) { return rankOf(a) < rankOf(b); });
  return children;
}

void collectViews(const json& node, const std::string& workspace, std::int64_t ownPid, int depth,
                  std::vector<OpenWindow>& windows) {
  // sway's trees are a few levels deep; a deeper one is not sway's and is not followed.
  if (depth > 64) return;
  std::string here = workspace;
  if (text(node, "type") == "workspace") {
    here = text(node, "name");
    if (here == kScratchpadWorkspace) here = "scratchpad";
  }
  if (isView(node)) {
    OpenWindow window = viewWindow(node, here);
    // Only a view that can be focused again is listed: a negative or overlong id is not sway's.
    if (window.pid != ownPid && swayFocusCommand(window.handle))
      windows.push_back(std::move(window));
    return;
  }
  for (const json* child : childrenByFocus(node))
    collectViews(*child, here, ownPid, depth + 1, windows);
}

}  // namespace

std::string swayRequest(SwayMessage type, std::string_view payload) {
  std::string message(kMagic);
  const auto length = static_cast<std::uint32_t>(payload.size());
  const auto code = static_cast<std::uint32_t>(type);
  message.append(reinterpret_cast<const char*>(&length), sizeof length);
  message.append(reinterpret_cast<const char*>(&code), sizeof code);
  message.append(payload);
  return message;
}

std::optional<std::size_t> swayReplyLength(std::string_view received) {
  if (received.size() < kHeaderSize || !received.starts_with(kMagic)) return std::nullopt;
  std::uint32_t length = 0;
  std::memcpy(&length, received.data() + kMagic.size(), sizeof length);
  return kHeaderSize + length;
}

std::string_view swayReplyPayload(std::string_view reply) {
  return reply.size() < kHeaderSize ? std::string_view() : reply.substr(kHeaderSize);
}

std::optional<std::vector<OpenWindow>> swayWindowsFromTree(std::string_view answer,
                                                           std::int64_t ownPid) {
  const json tree = json::parse(answer, nullptr, false);
  if (!tree.is_object() || !tree.contains("type")) return std::nullopt;
  std::vector<OpenWindow> windows;
  collectViews(tree, {}, ownPid, 0, windows);
  return windows;
}

SwayCommandResult swayCommandResult(std::string_view answer) {
  const json results = json::parse(answer, nullptr, false);
  if (!results.is_array() || results.empty())
    return {false, "sway's answer is not a command result"};
  for (const json& result : results) {
    auto success = result.is_object() ? result.find("success") : result.end();
    if (!result.is_object() || success == result.end() || !success->is_boolean())
      return {false, "sway's answer is not a command result"};
    if (!success->get<bool>()) {
      std::string error = text(result, "error");
      return {false, error.empty() ? "sway refused the command" : error};
    }
  }
  return {true, {}};
}

std::optional<std::string> swayFocusCommand(const std::string& handle) {
  if (handle.empty() || handle.size() > 18 ||
      !std::all_of(handle.begin(), handle.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return "[con_id=" + handle + "] focus";
}

}  // namespace orvik
