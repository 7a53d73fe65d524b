#pragma once

#include <plist/plist.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace orvik::testing {

enum class PlistFormat { xml, binary };

// Writes a dictionary property list to `file` in `format`; `fill` adds the keys.
inline void writePlist(const std::filesystem::path& file, PlistFormat format,
                       const std::function<void(plist_t)>& fill) {
  plist_t dict = plist_new_dict();
  fill(dict);
  char* data = nullptr;
  uint32_t length = 0;
  if (format == PlistFormat::xml)
    plist_to_xml(dict, &data, &length);
  else
    plist_to_bin(dict, &data, &length);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(data, length);
  free(data);
  plist_free(dict);
}

// An application bundle at `bundle` whose Info.plist (at `plistPath` inside it) holds
// `identifier` and whatever `extra` adds.
inline void writeBundle(const std::filesystem::path& bundle, std::optional<std::string> identifier,
                        PlistFormat format = PlistFormat::xml,
                        const std::function<void(plist_t)>& extra = {},
                        const std::string& plistPath = "Contents/Info.plist") {
  writePlist(bundle / plistPath, format, [&](plist_t dict) {
    if (identifier)
      plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string(identifier->c_str()));
    if (extra) extra(dict);
  });
}

}  // namespace orvik::testing
