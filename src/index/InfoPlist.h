#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvik {

// A property list's top-level dictionary (XML or binary form), owned. Any thread.
class InfoPlist {
 public:
  // Nothing when `data` is not a property list whose top level is a dictionary.
  static std::optional<InfoPlist> parse(std::string_view data);

  InfoPlist(InfoPlist&& other) noexcept;
  InfoPlist& operator=(InfoPlist&& other) noexcept;
  InfoPlist(const InfoPlist&) = delete;
  InfoPlist& operator=(const InfoPlist&) = delete;
  ~InfoPlist();

  // The value under `key` when it is a string.
  std::optional<std::string> string(const char* key) const;
  // The value under `key` when it is a boolean.
  std::optional<bool> boolean(const char* key) const;

 private:
  explicit InfoPlist(void* node) : node_(node) {}
  void* node_ = nullptr;  // plist_t
};

}  // namespace orvik
