/*
 * Wraps a libplist tree as an owned, move-only dictionary with typed lookups. parse() accepts only
 * a dictionary at the top level, and the lookups rely on that.
 */
#include "index/InfoPlist.h"

#include <plist/plist.h>

#include <limits>
#include <utility>

namespace orvik {

std::optional<InfoPlist> InfoPlist::parse(std::string_view data) {
  // libplist takes a 32-bit length, so longer data would be cut by the cast below.
  if (data.empty() || data.size() > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  plist_t node = nullptr;
  plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &node);
  if (!node) return std::nullopt;
  if (plist_get_node_type(node) != PLIST_DICT) {
    // Not yet owned by an InfoPlist, so it must be freed by hand.
    plist_free(node);
    return std::nullopt;
  }
  return InfoPlist(node);
}

InfoPlist::InfoPlist(InfoPlist&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}

InfoPlist& InfoPlist::operator=(InfoPlist&& other) noexcept {
  // The old tree passes to `other`, whose destructor frees it.
  std::swap(node_, other.node_);
  return *this;
}

InfoPlist::~InfoPlist() {
  if (node_) plist_free(static_cast<plist_t>(node_));
}

std::optional<std::string> InfoPlist::string(const char* key) const {
  // The item still belongs to the dictionary and must not be freed here.
  plist_t item = plist_dict_get_item(static_cast<plist_t>(node_), key);
  if (!item || plist_get_node_type(item) != PLIST_STRING) return std::nullopt;
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(item, &length);
  if (!text) return std::string();
  return std::string(text, static_cast<std::size_t>(length));
}

std::optional<bool> InfoPlist::boolean(const char* key) const {
  plist_t item = plist_dict_get_item(static_cast<plist_t>(node_), key);
  if (!item || plist_get_node_type(item) != PLIST_BOOLEAN) return std::nullopt;
  uint8_t value = 0;
  plist_get_bool_val(item, &value);
  return value != 0;
}

}  // namespace orvik
