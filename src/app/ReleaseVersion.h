#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

// A release's version number: dot-separated whole numbers compared part by part ("1.10" is newer
// than "1.9"). Plain value; any thread.
//
// Reading follows the usual release-tag habits: one leading "v" or "V" is dropped ("v2.1"), the
// number ends at the first character that does not continue it ("2.1-beta" reads 2.1), and
// trailing zero parts do not count ("2.1" and "2.1.0" are the same release).
class ReleaseVersion {
 public:
  // Nothing when the text does not start with a number.
  static std::optional<ReleaseVersion> parse(std::string_view text);

  // "2.1.0" stays as written, without the "v" or a suffix.
  const std::string& text() const { return text_; }

  friend std::strong_ordering operator<=>(const ReleaseVersion& a, const ReleaseVersion& b);
  friend bool operator==(const ReleaseVersion& a, const ReleaseVersion& b) {
    return (a <=> b) == std::strong_ordering::equal;
  }

 private:
  std::vector<unsigned long> parts_;  // trailing zeros removed
  std::string text_;
};

}  // namespace orvik
