/*
 * Checks the update feed from the inside out: version tags are parsed and ordered, a release
 * document is read, and a whole HTTP answer is judged against a running version. The `version`
 * helper supplies parsed versions and `feed` builds the release JSON, so table rows differ only in
 * what they test. No state is shared between the tests, and the table checks print the tag or case
 * name when they fail.
 */
#include "app/ReleaseFeed.h"

#include <gtest/gtest.h>

#include "app/UpdateCheck.h"

namespace orvik {
namespace {

// Dereferences the optional without a check, so callers must pass text that parses; a tag such as
// "nightly" would be undefined behaviour here.
ReleaseVersion version(std::string_view text) {
  return *ReleaseVersion::parse(text);
}

TEST(ReleaseVersion, ReadsTagsAsReleasesWriteThem) {
  struct Case {
    std::string_view tag;
    // Empty means the tag must be refused. Otherwise it is the normalized text: a leading v or V
    // goes, and so does what follows the numeric parts, so "10.0.1+build7" reads as "10.0.1".
    std::optional<std::string> text;
  } cases[] = {
      {"1.4.0", "1.4.0"},
      {"v2.1", "2.1"},
      {"V3", "3"},
      {"2.1-beta", "2.1"},
      {"1.2.", "1.2"},
      {"10.0.1+build7", "10.0.1"},
      {"nightly", {}},
      {"", {}},
      {"v", {}},
      {".1", {}},
      {"99999999999999999999999", {}},
  };
  for (const auto& c : cases) {
    auto parsed = ReleaseVersion::parse(c.tag);
    // ASSERT leaves the test on a mismatch, which keeps `*c.text` below from being read when it is
    // empty.
    ASSERT_EQ(parsed.has_value(), c.text.has_value()) << c.tag;
    if (parsed) {
      EXPECT_EQ(parsed->text(), *c.text) << c.tag;
    }
  }
}

TEST(ReleaseVersion, ComparesPartByPartAsNumbers) {
  // As numbers 10 beats 9; compared as strings, "1.10" would sort before "1.9".
  EXPECT_GT(version("1.10"), version("1.9"));
  EXPECT_GT(version("0.1.1"), version("0.1.0"));
  EXPECT_GT(version("2"), version("1.99.99"));
  EXPECT_LT(version("0.1.0"), version("0.2"));
  // Trailing zero parts name the same release.
  EXPECT_EQ(version("1.2"), version("1.2.0"));
  EXPECT_EQ(version("v1.2.0.0"), version("1.2"));
}

// The tag is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
std::string feed(std::string_view tag, bool draft = false, bool prerelease = false) {
  return R"({"tag_name": ")" + std::string(tag) +
         R"(", "name": "Orvik", "html_url": "https://example.org/releases/1", "body": "* faster",
            "draft": )" +
         (draft ? "true" : "false") + R"(, "prerelease": )" + (prerelease ? "true" : "false") +
         R"(, "published_at": "2026-12-01T09:00:00Z"})";
}

TEST(ReleaseFeed, ReadsTheLatestReleaseDocument) {
  auto result = parseReleaseFeed(feed("v1.4.0"));
  ASSERT_TRUE(result.release) << result.error;
  EXPECT_EQ(result.release->version.text(), "1.4.0");
  EXPECT_EQ(result.release->title, "Orvik");
  EXPECT_EQ(result.release->pageURL, "https://example.org/releases/1");
  EXPECT_EQ(result.release->notes, "* faster");
  EXPECT_EQ(result.release->publishedAt, "2026-12-01T09:00:00Z");
  EXPECT_FALSE(result.release->draft);

  // Only the version and the page are required; null stands for missing.
  auto bare =
      parseReleaseFeed(R"({"tag_name": "2.0", "html_url": "http://x.org/r", "body": null})");
  ASSERT_TRUE(bare.release) << bare.error;
  // Without a name in the feed, the title falls back to the 2.0 of the tag.
  EXPECT_EQ(bare.release->title, "2.0");
  EXPECT_EQ(bare.release->notes, "");
}

TEST(ReleaseFeed, JudgesTheAnswerAgainstTheRunningVersion) {
  using Kind = UpdateCheckOutcome::Kind;
  // No transport error and status 200, so the outcome depends on the body alone.
  auto ok = [](std::string body) { return HttpResult{std::nullopt, 200, std::move(body)}; };
  struct Case {
    const char* name;
    HttpResult answer;
    Kind kind;
    std::string failure;
  } cases[] = {
      {"newer", ok(feed("0.2.0")), Kind::newer, ""},
      {"same", ok(feed("0.1.0")), Kind::current, ""},
      {"same, shorter", ok(feed("v0.1")), Kind::current, ""},
      {"older", ok(feed("0.0.9")), Kind::current, ""},
      {"newer draft", ok(feed("9.0", true)), Kind::current, ""},
      {"newer prerelease", ok(feed("9.0", false, true)), Kind::current, ""},
      {"not JSON", ok("<html>"), Kind::failed, "The update feed is not valid JSON."},
      {"a list", ok("[]"), Kind::failed, "The update feed does not describe a release."},
      {"no tag", ok(R"({"html_url": "https://x.org"})"), Kind::failed,
       "The update feed names no release version."},
      {"tag not a version", ok(feed("nightly")), Kind::failed,
       "The update feed's release \"nightly\" is not a version number."},
      {"page not on the web", ok(R"({"tag_name": "9", "html_url": "file:///etc/passwd"})"),
       Kind::failed, "The update feed's release page is not a web address."},
      {"404", HttpResult{std::nullopt, 404, "Not Found"}, Kind::failed,
       "The server answered with status 404."},
      {"not HTTP", HttpResult{std::nullopt, std::nullopt, ""}, Kind::failed,
       "The server's answer is not HTTP."},
      {"offline", HttpResult{"Host not found", std::nullopt, ""}, Kind::failed, "Host not found"},
  };
  for (const auto& c : cases) {
    auto outcome = judgeFeedAnswer(c.answer, version("0.1.0"));
    EXPECT_EQ(outcome.kind, c.kind) << c.name;
    EXPECT_EQ(outcome.failure, c.failure) << c.name;
    // An older, equal, draft or prerelease version still comes back in the outcome; only a failed
    // answer leaves it empty.
    EXPECT_EQ(outcome.release.has_value(), c.kind != Kind::failed) << c.name;
  }
}

}  // namespace
}  // namespace orvik
