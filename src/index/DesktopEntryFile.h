#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// The "[Desktop Entry]" group of a desktop entry file (or another group of a file in the same
// key-file syntax), read as the desktop's own key-file reader reads it: a file with any malformed
// line is refused whole, later keys replace earlier ones, string values are unescaped and must be
// UTF-8. The values point into the parsed text, which must outlive this object. Any thread.
class DesktopEntryFile {
 public:
  // Nothing when `text` is not a well-formed key file, or holds a NUL byte.
  static std::optional<DesktopEntryFile> parse(std::string_view text,
                                               std::string_view group = "Desktop Entry");

  // The unescaped value of `key` (an unknown escape kept as written); nothing when it is missing
  // or not UTF-8.
  std::optional<std::string> string(std::string_view key) const;
  // The first of `key[language]` for `languages` (best first) that is a string, else `key`.
  std::optional<std::string> localeString(std::string_view key,
                                          const std::vector<std::string>& languages) const;
  // True only for "true" or "1" (trailing white space aside).
  bool boolean(std::string_view key) const;
  // The ';'-separated items of `key` ("\;" keeps a ';' in an item); empty when not a string.
  std::vector<std::string> stringList(std::string_view key) const;

 private:
  struct Value {
    std::string_view key;
    std::string_view raw;
  };
  const std::string_view* find(std::string_view key) const;

  std::vector<Value> values_;
};

}  // namespace orvik
