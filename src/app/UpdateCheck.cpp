/*
 * Fetches the release feed and sorts the answer into newer, current or failed. The completion
 * keeps its own copy of the running version, so the caller's reference need not last until the
 * answer comes.
 */
#include "app/UpdateCheck.h"

namespace orvik {

UpdateCheckOutcome judgeFeedAnswer(const HttpResult& answer, const ReleaseVersion& running) {
  using Kind = UpdateCheckOutcome::Kind;
  if (answer.transportError) return {Kind::failed, std::nullopt, *answer.transportError};
  if (!answer.status) return {Kind::failed, std::nullopt, "The server's answer is not HTTP."};
  if (*answer.status != 200) {
    return {Kind::failed, std::nullopt,
            "The server answered with status " + std::to_string(*answer.status) + "."};
  }
  ReleaseFeedResult feed = parseReleaseFeed(answer.body);
  if (!feed.release) return {Kind::failed, std::nullopt, feed.error};
  const Release& release = *feed.release;
  // The comparison is strict: running 1.4 against a feed of 1.4 gives `current`. `release` refers
  // into `feed`, so this is worked out before the release is moved out below.
  bool offered = !release.draft && !release.prerelease && release.version > running;
  return {offered ? Kind::newer : Kind::current, std::move(feed.release), {}};
}

HttpLimits updateFeedLimits() {
  return HttpLimits{.maxBodyBytes = kUpdateFeedMaxBytes, .httpsOnly = true};
}

void checkUpdateFeed(HttpClient& http, const std::string& feedURL, const ReleaseVersion& running,
                     std::function<void(UpdateCheckOutcome)> done) {
  http.getWithin(feedURL, updateFeedLimits(), [running, done = std::move(done)](HttpResult answer) {
    done(judgeFeedAnswer(answer, running));
  });
}

}  // namespace orvik
