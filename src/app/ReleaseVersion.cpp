#include "app/ReleaseVersion.h"

#include <limits>

namespace orvik {

std::optional<ReleaseVersion> ReleaseVersion::parse(std::string_view text) {
  if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  ReleaseVersion version;
  std::size_t i = 0;
  std::size_t end = 0;  // just past the last digit that belongs to the number
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    unsigned long part = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      unsigned long digit = static_cast<unsigned long>(text[i] - '0');
      // A part too long to hold is not a version anyone publishes.
      if (part > (std::numeric_limits<unsigned long>::max() - digit) / 10) return std::nullopt;
      part = part * 10 + digit;
      ++i;
    }
    version.parts_.push_back(part);
    end = i;
    // A dot continues the number only when a digit follows it.
    if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') {
      ++i;
    } else {
      break;
    }
  }
  if (version.parts_.empty()) return std::nullopt;
  version.text_ = std::string(text.substr(0, end));
  while (!version.parts_.empty() && version.parts_.back() == 0)
    version.parts_.pop_back();
  return version;
}

std::strong_ordering operator<=>(const ReleaseVersion& a, const ReleaseVersion& b) {
  return a.parts_ <=> b.parts_;
}

}  // namespace orvik
