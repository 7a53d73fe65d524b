/*
 * Sends a GET without limits through `get`; any other gets a transport error, with `done` run
 * before returning.
 */
#include "platform/HttpClient.h"

namespace orvik {

void HttpClient::getWithin(const std::string& url, const HttpLimits& limits, Completion done) {
  if (limits.maxBodyBytes == 0 && !limits.httpsOnly) return get(url, std::move(done));
  HttpResult refused;
  refused.transportError = "This connection cannot hold the request to its limits.";
  done(std::move(refused));
}

}  // namespace orvik
