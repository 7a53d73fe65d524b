#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/ReleaseVersion.h"

namespace orvik {

// One release as an update feed describes it. The feed is the "latest release" JSON document
// that code-hosting sites publish:
//
//   {"tag_name": "v1.4.0", "name": "Orvik 1.4", "html_url": "https://…/releases/tag/v1.4.0",
//    "body": "Release notes, plain text or Markdown", "draft": false, "prerelease": false,
//    "published_at": "2026-12-01T09:00:00Z"}
//
// `tag_name` and `html_url` are required; the other fields may be missing or null. Plain value.
struct Release {
  ReleaseVersion version;   // from `tag_name`
  std::string title;        // `name`, or the version when it has none
  std::string pageURL;      // `html_url`: where the user downloads it
  std::string notes;        // `body`
  bool draft = false;       // never offered
  bool prerelease = false;  // never offered
  std::string publishedAt;  // as written, for the log
};

// A feed document read: the release, or why it could not be read.
struct ReleaseFeedResult {
  std::optional<Release> release;
  std::string error;  // when there is no release, a sentence for the user, e.g. "The update feed
                      // is not valid JSON."
};

ReleaseFeedResult parseReleaseFeed(std::string_view json);

}  // namespace orvik
