/*
 * Turns one HTTP GET into either a complete rates table or nothing. The response must pass the
 * transport, status and UTF-8 checks before it is parsed, and a parsed table goes to the storage
 * callback before the caller's completion sees it. Failures are logged here, so the completion
 * gets just an empty optional.
 */
#include "calculator/RatesFetcher.h"

#include <utility>

#include "calculator/RatesFeed.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "text/Utf8Text.h"

namespace orvik {

RatesFetcher::RatesFetcher(HttpClient& http, const Defaults& defaults, const Clock& clock, Log& log,
                           StoreRates storeRates)
    : http_(http),
      defaults_(defaults),
      clock_(clock),
      log_(log),
      storeRates_(std::move(storeRates)) {}

std::string RatesFetcher::feedURL() const {
  auto configured = defaults_.stringValue(kRatesFeedBaseKey);
  // A setting that is present but empty counts as unset.
  std::string base =
      configured && !configured->empty() ? *configured : std::string(kDefaultRatesFeedBase);
  while (!base.empty() && base.back() == '/')
    base.pop_back();
  return base + std::string(kRatesFeedPath);
}

void RatesFetcher::fetchRates(Completion done) {
  http_.get(feedURL(), [this, done = std::move(done)](HttpResult result) { done(accept(result)); });
}

std::optional<CurrencyRates> RatesFetcher::accept(const HttpResult& result) {
  if (result.transportError) {
    log_.error(LogCategory::store, "Could not reach the rates feed: {}", *result.transportError);
    return std::nullopt;
  }
  if (!result.status || *result.status != 200 || !isUtf8(result.body)) {
    log_.error(LogCategory::store, "Rates feed gave an unusable response");
    return std::nullopt;
  }
  // The table is stamped with the time of parsing, not with a date from the feed.
  auto rates = parseRatesFeed(result.body, clock_.now());
  if (!rates) {
    log_.error(LogCategory::store, "Rates feed parsed to nothing");
    return std::nullopt;
  }
  // Calling an empty std::function throws, hence the test.
  if (storeRates_) storeRates_(*rates);
  log_.info(LogCategory::store, "Fetched {} currency rates", rates->perEuro.size());
  return rates;
}

}  // namespace orvik
