#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "app/ReleaseFeed.h"
#include "platform/HttpClient.h"

namespace orvik {

// The outcome of asking the update feed once. Plain value.
struct UpdateCheckOutcome {
  enum class Kind {
    newer,    // `release` is newer than the running version and may be offered
    current,  // nothing to offer: the latest release is not newer, or is a draft or prerelease
    failed,   // `failure` says why, as a sentence
  };
  Kind kind = Kind::failed;
  std::optional<Release> release;  // the feed's release, whenever it could be read
  std::string failure;
};

// What a feed answer means for the running version.
UpdateCheckOutcome judgeFeedAnswer(const HttpResult& answer, const ReleaseVersion& running);

// The feed is fetched with these limits: a feed is a few kilobytes, and it decides which page
// the user is sent to, so it comes over https only (plain http is let through to loopback
// addresses, where tests serve it).
inline constexpr std::size_t kUpdateFeedMaxBytes = 1024 * 1024;
HttpLimits updateFeedLimits();

// Fetches `feedURL` and judges the answer; `done` runs once, on the main thread.
void checkUpdateFeed(HttpClient& http, const std::string& feedURL, const ReleaseVersion& running,
                     std::function<void(UpdateCheckOutcome)> done);

}  // namespace orvik
