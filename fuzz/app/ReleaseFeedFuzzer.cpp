// The update feed comes from the network: any document gives a release or a sentence saying why
// not, a release's page is a web address, and its version reads back as itself.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ReleaseFeed.h"
#include "app/ReleaseVersion.h"

namespace {

// Aborting is what turns a broken rule into a crash, which the fuzzer reports together with the
// input.
void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "release_feed_fuzzer: %s\n", what);
    std::abort();
  }
}

// Accepts digits with single dots between them: "1.4.0" passes, while "", ".1", "1." and "1..4"
// fail. The empty test comes first because front and back need a character.
bool isVersionText(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  return text.find("..") == std::string_view::npos;
}

void checkVersion(const orvik::ReleaseVersion& version) {
  check(isVersionText(version.text()), "a version's text is not a dotted number");
  const auto again = orvik::ReleaseVersion::parse(version.text());
  check(again && *again == version && again->text() == version.text(),
        "a version's text does not read back as the same version");
  // For "1.4" this parses "v1.4.0-rc1", so an added zero component must not change the version
  // either.
  const auto prefixed = orvik::ReleaseVersion::parse("v" + version.text() + ".0-rc1");
  check(prefixed && *prefixed == version, "a tag's prefix or suffix changed its version");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto version = orvik::ReleaseVersion::parse(text)) {
    checkVersion(*version);
    // The order is total and consistent with equality against a fixed release.
    static const auto kCurrent = *orvik::ReleaseVersion::parse("1.4.0");
    const auto order = *version <=> kCurrent;
    // Comparing 0 with the order reverses it: if one side is less, the swapped comparison must say
    // greater.
    check((kCurrent <=> *version) == (0 <=> order), "the version order is not antisymmetric");
    check((order == 0) == (*version == kCurrent), "the order disagrees with equality");
  }

  const auto result = orvik::parseReleaseFeed(text);
  // Having no release is a valid outcome as long as a reason is given; the checks below need one
  // to look at.
  if (!result.release) {
    check(!result.error.empty(), "a feed without a release gives no reason");
    return 0;
  }
  const auto& release = *result.release;
  // If "://" is missing, npos + 3 wraps round to 2, so the scheme becomes at most two characters
  // and fails the check below.
  std::string scheme = release.pageURL.substr(0, release.pageURL.find("://") + 3);
  for (char& c : scheme)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  check((scheme == "https://" || scheme == "http://") && release.pageURL.size() > scheme.size(),
        "a release page that is not a web address");
  check(!release.title.empty(), "a release without a title");
  checkVersion(release.version);
  return 0;
}
